#pragma once
// The lookups as configuration: caption, dataset, rows, columns, search boxes,
// edit dialog and delete guard. TfrmLookup is a lookup of such a config; the
// goods lookup (TfrmHpHelp) and the category lookup add behaviour of their own.

#include "app/FormRegistry.h"
#include "masters/TfrmComHelp.h"

#include <vector>

namespace jxc::masters {

struct SearchBoxConfig {
    const char *label;
    const char *hint; // the field searched; "%" first for a contains-match
    int tag = 0;      // 1: left out of the server's condition
};

struct LookupConfig {
    const char *formClass = "";
    const char *caption = "";
    const char *dataSet = "";
    const char *commandText = nullptr; // set each time the lookup opens; none: the caller's or the provider's
    ColumnConfigs columns = {};
    std::vector<SearchBoxConfig> boxes = {};  // the first two are Edit1 and Edit2
    const char *locatesCode = nullptr; // Edit1 moves to the first row whose code begins with the text
    const char *editForm = nullptr;
    bool showsEditButtons = true;
    bool deniesEditButtons = false;    // the three buttons stay disabled (Tag 1)
    const char *delCheckTables = "";
    const char *delCheckWhere = "";
};

class TfrmLookup : public TfrmComHelp {
    Q_OBJECT
public:
    TfrmLookup(const app::FormContext &context, const LookupConfig &config);

    void FormShow() override;
    void LoadEditForm(const QString &mode) override;

protected:
    const LookupConfig &config() const { return m_config; }

private:
    const LookupConfig &m_config;
    QString m_dataFolder;
};

} // namespace jxc::masters
