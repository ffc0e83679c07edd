#pragma once
// A lookup opened on a document line or header: the chosen row's field goes
// into the target's field, starting from the text already typed there.

#include <QString>

class QWidget;

namespace jxc::data {
class DataSet;
class TData;
} // namespace jxc::data

namespace jxc::documents {

struct LineLookup {
    QString lookupClass;  // "TfrmHpHelp"
    QString targetField;  // "aBH"
    QString sourceField;  // "BH"
    QString caption = {}; // empty: the lookup's own
};

// True after a choice was copied into target.
bool chooseInLookup(data::TData &data, QWidget *owner, const QString &dataFolder, data::DataSet &target,
                    const LineLookup &lookup, const QString &typed);

} // namespace jxc::documents
