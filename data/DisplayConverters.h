#pragma once
// Display converters: the text shown for a stored value, bound to fields as
// their OnGetText. displayText is false when the text is for editing.

#include "data/Field.h"

namespace jxc::data {

QString ZeroToEmpty(const Field &field, bool displayText);            // "" for 0, else formatted
QString ConverHphsff(const Field &field, bool displayText);           // 1..5 -> valuation kinds
QString NSLGetText(const Field &field, bool displayText);             // 17 -> "17%"
QString ZhYHLGetText(const Field &field, bool displayText);           // bank or cash account
QString SrzclbSRLGetText(const Field &field, bool displayText);       // income or expense
QString QtkcbdlxRKLGetText(const Field &field, bool displayText);     // stock in or out
QString QtkcbdlxTHBZGetText(const Field &field, bool displayText);    // return needed or not
QString YgJSFFGetText(const Field &field, bool displayText);          // monthly or piece pay
QString AppMenumCaptionGetText(const Field &field, bool displayText); // indented by mLevel

// The converter of that name; an empty handler for an unknown name.
Field::GetTextHandler converterByName(const QString &name);

} // namespace jxc::data
