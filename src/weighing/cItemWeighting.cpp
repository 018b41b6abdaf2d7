/*
 * Creates the history and picture sources over this weighing's own lists, and releases them
 * explicitly, pictures first, when the weighing is destroyed.
 */
#include "weighing/cItemWeighting.h"

#include "masterdata/cDataSourceFiles.h"

TCustomWeighting::TCustomWeighting(QObject *parent)
    : TWeighting(parent),
      m_historySource(std::make_unique<TDataSourceWeightingsHistory>(&m_history)),
      m_picturesSource(std::make_unique<TDataSourcePictures>(&m_pictures))
{
}

// The sources go before the lists they show.
TCustomWeighting::~TCustomWeighting()
{
    m_picturesSource.reset();
    m_historySource.reset();
}
