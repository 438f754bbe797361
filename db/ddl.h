#pragma once
// The installation's SQL scripts: one portable text per schema, split into statements and adapted to
// the engine that runs them.
#include "session/dialeto.h"

#include <QString>
#include <QStringList>

namespace cobranca::db {

// Statements of a script: split at ";" outside quotes, comments, dollar-quoted bodies and trigger
// bodies (BEGIN … END;). Comments are dropped.
QStringList dividirComandos(const QString& script);

// A portable statement as `motor` runs it. PostgreSQL runs the text as written except for BLOB; SQLite
// stores money and percentages as REAL, keeps a sequence as a one-row table and names an index's
// schema on the index.
QStringList adaptarComando(const QString& comando, Motor motor);

// A script embedded as a resource (":/db/…"); throws when it is missing.
QString lerScript(const QString& recurso);

} // namespace cobranca::db
