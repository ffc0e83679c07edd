#pragma once
// One registry of form factories by class name. Each subsystem registers its
// forms once; the command map and the maintenance panel find them here.
//
// A form class says what it is through two static members, which a derived
// class inherits unless it has actions of its own:
//
//   class TfrmComJbzl : public QWidget {
//   public:
//       static constexpr const char *kBaseForm = "TfrmComJbzl"; // decides the standard catalogue rows
//       static QList<jxc::ActionConfig> actionTable();             // its actions, without creating it
//   };
//
// and is registered with its C++ class, so that the registry learns its kind:
//
//   registry.add<TfrmComJbzl>("TfrmDq", [&row](const FormContext &c) { return new TfrmComJbzl(c, row); });
//
// or, in a .cpp file of a form library, by a block run at start-up:
//
//   JXC_REGISTER_FORMS(masterFiles) { for (...) FormRegistry::instance().add<...>(...); }
//
// Forms registered by a base-class name only (JXC_REGISTER_FORM) are still
// created once by the maintenance panel to read their actions.
//
// The library that holds registrations is linked into `jxc` whole by
// `jxc_add_form_library(<target>)` (app/CMakeLists.txt), so that they are not
// dropped by the linker.
//
// The shell puts a child form into the MDI area, gives it its component name
// ("frmKh") when it has none, adds its window-bar button and writes its AppLog
// row: forms do none of that themselves.

#include "widgets/ActionList.h"

#include <QHash>
#include <QList>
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
    QString dataFolder;             // the workstation's files (System, Column, Filter ...)
    QDialog *rangeDialog = nullptr; // the confirmed range dialog a report reads its choices from
    QString key;                    // the key a range dialog is given ("ZLFXSZ_YSK", "ZLFXSZ_YFK")
    bool forCatalogue = false;      // created only to list its actions (maintenance panel), never shown
};

using FormFactory = std::function<QWidget *(const FormContext &)>;

// What the action catalogue needs of a form class without creating a form.
struct FormKind {
    QString baseClass;                          // "TfrmComJbzl", "TfrmComDj", ...; decides the standard rows
    std::function<QList<ActionConfig>()> actions; // the form's actions; empty: create the form to read them

    bool knowsActions() const { return bool(actions); }
};

// The kind of a form class, from its kBaseForm and actionTable().
template <typename Form>
FormKind formKindOf()
{
    return FormKind{QString::fromLatin1(Form::kBaseForm), [] { return Form::actionTable(); }};
}

class FormRegistry {
public:
    static FormRegistry &instance();

    void add(const QString &className, FormKind kind, FormFactory factory);
    template <typename Form>
    void add(const QString &className, FormFactory factory)
    {
        add(className, formKindOf<Form>(), std::move(factory));
    }
    // A form known by its base-class name only.
    void add(const QString &className, const QString &baseClass, FormFactory factory);
    void remove(const QString &className);
    bool contains(const QString &className) const;
    QString baseClass(const QString &className) const;
    FormKind kind(const QString &className) const;
    QStringList classNames() const;
    // nullptr when the class is not registered.
    QWidget *create(const QString &className, const FormContext &context) const;

private:
    struct Entry {
        FormKind kind;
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
    explicit FormRegistration(void (*registerForms)()) { registerForms(); }
};
} // namespace detail

} // namespace jxc::app

#define JXC_REGISTER_FORM(className, baseClass, factory)                                                     \
    static const ::jxc::app::detail::FormRegistration jxcFormRegistration_##className(#className, baseClass, \
                                                                                      factory)

// A block of registrations run at start-up: JXC_REGISTER_FORMS(name) { ... }
#define JXC_REGISTER_FORMS(name)                                                                   \
    static void jxcRegisterForms_##name();                                                         \
    static const ::jxc::app::detail::FormRegistration jxcFormsRegistration_##name(&jxcRegisterForms_##name); \
    static void jxcRegisterForms_##name()
