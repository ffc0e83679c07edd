#pragma once
// The administrator's Jet SQL console, run through the Service interface so that a
// database file (an in-process server) and a running server behave alike. One
// statement per line: a SELECT or TRANSFORM prints a header line and tab-separated
// rows, any other statement "OK <rows affected>". Lines beginning with a backslash
// are console commands (\help lists them). Errors go to err as "ERROR: <message>".

#include "server/api/Service.h"

class QTextStream;

namespace jxc::admin {

// Runs until the end of the input or \quit. Returns 0 when every line ran, else 1.
int runSqlConsole(Service &service, QTextStream &in, QTextStream &out, QTextStream &err);

} // namespace jxc::admin
