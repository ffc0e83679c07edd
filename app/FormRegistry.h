#pragma once
// One registry of form factories by class name. Each subsystem registers its
// forms once; the command map and the maintenance panel find them here.
//
//   // in the form's .cpp file
//   JXC_REGISTER_FORM(TfrmKh, "TfrmComJbzl",
//                     [](const jxc::app::FormContext &c) { return new TfrmKh(c.parent); });
//
// and the library that holds it is linked into `jxc` whole by
// `jxc_add_form_library(<target>)` (app/CMakeLists.txt), so that the
// registrations are not dropped by the linker.
//
// The shell puts a child form into the MDI area, gives it its component name
// ("frmKh") when it has none, adds its window-bar button and writes its AppLog
// row: forms do none of that themselves.

#include <QHash>
#include <QString>
#include <QStringList>
#include <functional>

class QDialog;
class QWidget;

namespace jxc::data {
class TData;
}

namespace jxc::app {

struct FormContext {
    QWidget *parent = nullptr;
    data::TData *data = nullptr;    // the data module of the run
    QDialog *rangeDialog = nullptr; // the confirmed range dialog a report reads its choices from
    QString key;                    // the key a range dialog is given ("ZLFXSZ_YSK", "ZLFXSZ_YFK")
    bool forCatalogue = false;      // created only to list its actions (maintenance panel), never shown
};

using FormFactory = std::function<QWidget *(const FormContext &)>;

class FormRegistry {
public:
    static FormRegistry &instance();

    // baseClass names the base form ("TfrmComJbzl", "TfrmComDj", ...): it decides the
    // standard rows of the action catalogue.
    void add(const QString &className, const QString &baseClass, FormFactory factory);
    void remove(const QString &className);
    bool contains(const QString &className) const;
    QString baseClass(const QString &className) const;
    QStringList classNames() const;
    // nullptr when the class is not registered.
    QWidget *create(const QString &className, const FormContext &context) const;

private:
    struct Entry {
        QString baseClass;
        FormFactory factory;
    };
    QHash<QString, Entry> m_entries;
};

namespace detail {
struct FormRegistration {
    FormRegistration(const char *className, const char *baseClass, FormFactory factory)
    {
        FormRegistry::instance().add(QString::fromLatin1(className), QString::fromLatin1(baseClass),
                                     std::move(factory));
    }
};
} // namespace detail

} // namespace jxc::app

#define JXC_REGISTER_FORM(className, baseClass, factory)                                                     \
    static const ::jxc::app::detail::FormRegistration jxcFormRegistration_##className(#className, baseClass, \
                                                                                      factory)
