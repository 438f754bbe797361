#pragma once
// Where a statement text names its placeholders (":NOME"), in the order they occur: quotes, comments and
// "::" casts are skipped.
#include <QList>
#include <QString>

namespace cobranca {

struct MarcaSql {
    qsizetype inicio = 0;  // the colon
    qsizetype tamanho = 0; // with the colon
    QString nome;          // without it
};

QList<MarcaSql> marcasSql(const QString& sql);

} // namespace cobranca
