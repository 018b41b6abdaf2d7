/*
 * Declares a dialog built around one camera that it does not create. It holds a video grabber, a
 * start timer and a popup menu as pointers that start null. Callers read the error flag, the
 * grabber and the timer through const getters, while setup, start, stop, resume and error marking
 * stay private.
 */
#pragma once

#include <QDialog>

class QMenu;
class QTimer;
class TCamera;
class VideoGrabber;

// The live picture of one camera being edited, at the preview size being edited.
class TFormVideoPreview : public QDialog
{
    Q_OBJECT
public:
    TFormVideoPreview(QWidget *owner, TCamera *camera);
    ~TFormVideoPreview() override;

    bool VideoError() const { return m_error; }
    VideoGrabber *Grabber() const { return m_grabber; }
    QTimer *StartTimer() const { return m_startTimer; }

protected:
    void closeEvent(QCloseEvent *event) override;
    void done(int result) override;

private:
    void setupCamera();
    void markError(const QString &message);
    void resumed();
    void startPreview();
    void stopPreview();

    TCamera *m_camera = nullptr;
    VideoGrabber *m_grabber = nullptr;
    QTimer *m_startTimer = nullptr;
    QMenu *m_popup = nullptr;
    bool m_error = false;
    QString m_caption;
};
