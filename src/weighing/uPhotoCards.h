#pragma once

#include <QListWidget>
#include <QString>

class TFilePicture;

// Photo cards: one card per picture with its description below. The card width and the
// number of text lines the picture is high are the window's sliders.
class TPhotoCardView : public QListWidget
{
    Q_OBJECT
public:
    explicit TPhotoCardView(QWidget *parent = nullptr);

    // One card per picture; weighingIds (same length or empty) go with the cards.
    void SetPictures(const QList<const TFilePicture *> &pictures, const QList<int> &weighingIds = {});
    void SetNoDataText(const QString &text);
    void SetCardWidth(int width);
    void SetPictureLines(int lines);
    int CardWidth() const { return m_cardWidth; }
    int PictureLines() const { return m_pictureLines; }
    // The weighing id of the focused card; 0 when none.
    int FocusedWeighingId() const;
    // The picture bytes of the focused card.
    QByteArray FocusedData() const;

    // Writes the picture as JPEG to a file of its own in the user's cache folder (a
    // preview never overwrites another one still open); empty when it cannot.
    static QString WritePreviewFile(const QByteArray &picture);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    void relayout();

    QString m_noDataText;
    int m_cardWidth = 140;
    int m_pictureLines = 5;
};
