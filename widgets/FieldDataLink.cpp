/*
 * Binds one control to a named field of a data source's dataset. It emits refreshNeeded on changes
 * to that field or the whole record, on a state change and on a new dataset, and greys the control
 * through applyReadOnlyLook. Writes go through write, which refuses a missing or read-only field
 * and puts a browsing dataset into edit. It reports errors through ErrorHandler and returns false
 * on every failure.
 */
#include "widgets/FieldDataLink.h"

#include "data/Abort.h"
#include "data/DataSource.h"
#include "widgets/ErrorHandler.h"
#include "widgets/TColor.h"

#include <QWidget>

namespace jxc {

// Parented to the control, so the link is deleted with it.
FieldDataLink::FieldDataLink(QWidget *control) : QObject(control), m_control(control) {}

void FieldDataLink::setDataSource(data::DataSource *source)
{
    for (const auto &c : m_connections)
        disconnect(c);
    m_connections.clear();
    m_source = source;
    if (source) {
        m_connections << connect(source, &data::DataSource::dataChanged, this, [this](data::Field *f) {
            // A null field means the whole record changed, which concerns every link.
            if (!f || f == field())
                Q_EMIT refreshNeeded();
        });
        m_connections << connect(source, &data::DataSource::stateChanged, this, [this] {
            updateLook();
            Q_EMIT refreshNeeded();
        });
        m_connections << connect(source, &data::DataSource::dataSetChanged, this, [this] {
            updateLook();
            Q_EMIT refreshNeeded();
        });
    }
    updateLook();
    Q_EMIT refreshNeeded();
}

void FieldDataLink::setFieldName(const QString &name)
{
    m_fieldName = name;
    updateLook();
    Q_EMIT refreshNeeded();
}

data::DataSet *FieldDataLink::dataSet() const
{
    return m_source ? m_source->dataSet() : nullptr;
}

data::Field *FieldDataLink::field() const
{
    data::DataSet *ds = dataSet();
    // The field is looked up on each call, not kept, so a reopened dataset is followed; the result
    // is null when the dataset is inactive or no name is set.
    return ds && ds->isActive() && !m_fieldName.isEmpty() ? ds->findField(m_fieldName) : nullptr;
}

void FieldDataLink::setControlReadOnly(bool readOnly)
{
    m_controlReadOnly = readOnly;
    updateLook();
}

bool FieldDataLink::isReadOnly() const
{
    if (m_controlReadOnly)
        return true;
    data::DataSet *ds = dataSet();
    data::Field *f = field();
    // The control's flag, a read-only dataset, a read-only field and a calculated field each make
    // the link read-only.
    return (ds && ds->isReadOnly()) || (f && (f->isReadOnly() || f->isCalculated()));
}

void FieldDataLink::updateLook()
{
    // A disabled control gets the grey look as well.
    applyReadOnlyLook(m_control, isReadOnly() || !m_control->isEnabled());
}

void FieldDataLink::fieldSettingsChanged()
{
    updateLook();
    Q_EMIT refreshNeeded();
}

template <typename Write>
bool FieldDataLink::write(Write &&w)
{
    data::Field *f = field();
    // Refusals return false without a message.
    if (!f || isReadOnly())
        return false;
    try {
        data::DataSet &ds = f->dataSet();
        if (ds.state() == data::DataSetState::Browse)
            ds.edit();
        w(*ds.findField(m_fieldName)); // the edit may have replaced the record
        return true;
    } catch (const data::Abort &) {
        return false;
    } catch (...) {
        ErrorHandler::handle(std::current_exception());
        return false;
    }
}

bool FieldDataLink::writeText(const QString &text)
{
    return write([&](data::Field &f) { f.setText(text); });
}

bool FieldDataLink::writeValue(const QVariant &value)
{
    return write([&](data::Field &f) { f.setValue(value); });
}

void applyReadOnlyLook(QWidget *control, bool readOnly)
{
    // The property records the look last applied so repeated calls do nothing; the first call
    // always applies because the property is not yet set.
    if (control->property("jxcReadOnlyLook").isValid() && control->property("jxcReadOnlyLook").toBool() == readOnly)
        return;
    control->setProperty("jxcReadOnlyLook", readOnly);
    QPalette p = control->palette();
    if (readOnly) {
        const QColor grey = tcolor::toColor(tcolor::kReadOnly);
        for (QPalette::ColorGroup g : {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
            p.setColor(g, QPalette::Base, grey);
            p.setColor(g, QPalette::Button, grey);
        }
        control->setPalette(p);
        // Click focus only, so Tab, and EnterNavigation with its Tab-focus test, skip a read-only
        // control.
        control->setFocusPolicy(Qt::ClickFocus);
    } else {
        // The default palette replaces the grey one when the control becomes writable.
        control->setPalette(QPalette());
        control->setFocusPolicy(Qt::StrongFocus);
    }
}

} // namespace jxc
