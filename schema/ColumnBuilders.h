#pragma once
// Short constructors for the table-definition files, so that each column reads
// as one line: name, type, width, label, then what is special about it.
// Internal to schema/; nothing outside includes it.

#include "schema/Schema.h"

#include <utility>

namespace jxc::schema::build {

// Program-wide number formats.
inline constexpr const char *kMoney = "#,0.00";
inline constexpr const char *kQuantity = "#,0.###";
inline constexpr const char *kRate = "0.#";
inline constexpr const char *kRemaining = "#,#.###"; // shows nothing for zero

// Texts whose width the client leaves to the database get this many bytes.
inline constexpr int kDatabaseWidth = 255;

struct Col : Column {
    Col internal() &&
    {
        tag = 1;
        return std::move(*this);
    }
    Col kept() &&
    {
        keptByServer = true;
        return std::move(*this);
    }
    Col notNull() &&
    {
        required = true;
        return std::move(*this);
    }
};

inline Col make(const char *name, Type type, int width, const char *label, const char *format = "")
{
    Col c{{name, type}};
    c.width = width;
    c.label = label;
    c.displayFormat = format;
    return c;
}

inline Col text(const char *name, int width, const char *label = "")
{
    return make(name, Type::Text, width, label);
}
// A text whose width the client does not fix.
inline Col dbText(const char *name, const char *label = "")
{
    return make(name, Type::Text, kDatabaseWidth, label);
}
inline Col memo(const char *name, const char *label = "")
{
    return make(name, Type::Memo, 0, label);
}
inline Col integer(const char *name, const char *label = "")
{
    return make(name, Type::Integer, 0, label);
}
inline Col smallInt(const char *name, const char *label = "")
{
    return make(name, Type::SmallInt, 0, label);
}
inline Col number(const char *name, const char *label = "", const char *format = "")
{
    return make(name, Type::Double, 0, label, format);
}
inline Col money(const char *name, const char *label = "")
{
    return number(name, label, kMoney);
}
inline Col quantity(const char *name, const char *label = "")
{
    return number(name, label, kQuantity);
}
inline Col date(const char *name, const char *label = "")
{
    return make(name, Type::Date, 0, label);
}
inline Col yesNo(const char *name, const char *label = "")
{
    return make(name, Type::YesNo, 0, label);
}

// The integer identifier most tables carry, internal.
inline Col id()
{
    return integer("ID").internal();
}

inline Index index(std::vector<const char *> columns)
{
    return Index{std::move(columns), false};
}
inline Index unique(std::vector<const char *> columns)
{
    return Index{std::move(columns), true};
}

} // namespace jxc::schema::build
