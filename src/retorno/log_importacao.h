#pragma once
// The log entry of a return's import: the return's first NORVA_FIN.LOG_RETORNO row, which the import
// rewrites and the detail window shows with its error rows.
#include <QString>
#include <optional>

namespace cobranca {
class Conexao;
}

namespace cobranca::retorno {

// The entry's key; the entry is appended (with the defaults of a new row) when the return has none.
qint64 garantirLogRetorno(Conexao& c, qint64 sequencialRetorno);

// One error row of a log entry (a line's, or the whole run's without a line).
void inserirErroRetorno(Conexao& c, qint64 idLog, std::optional<qint64> linha, const QString& mensagem);

} // namespace cobranca::retorno
