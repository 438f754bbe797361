#pragma once
// One return is imported or processed by one session at a time. Both take the return's register row in
// their transaction; an import refuses at once when another session holds it, processing waits for it.
// Having it, each checks that the staged lines are still the ones it saw before taking it: another
// session may have replaced them meanwhile.
#include <QByteArray>
#include <QString>
#include <QtGlobal>
#include <optional>

namespace cobranca {
class Conexao;
}

namespace cobranca::retorno {

// The staged lines of a return as a session saw them: a new import gives its rows new keys.
struct CarimboLinhas {
    qint64 maiorId = 0;
    qint64 linhas = 0;
    bool operator==(const CarimboLinhas&) const = default;
};
CarimboLinhas carimboLinhas(Conexao& c, qint64 retorno);

enum class EsperaRetorno { Esperar, Recusar };

// Inside the open transaction. Throws when the lines are no longer those of `visto` (when given), or,
// with Recusar, when another session holds the return.
void travarRetorno(Conexao& c, qint64 retorno, EsperaRetorno espera, const CarimboLinhas* visto = nullptr);

// The bytes of the file an import read, kept in the return's row so that only that file is later
// archived; null for a return imported otherwise.
void guardarArquivoRetorno(Conexao& c, qint64 retorno, const QByteArray& bytes);

// The file at `caminho` against the bytes kept in the return, compared `pedaco` bytes at a time so that
// neither is ever held whole (a large return is tens of megabytes). SemArquivo: no file there;
// SemBytes: the return keeps none. A file that exists but cannot be read throws.
enum class ComparacaoArquivo { SemArquivo, SemBytes, Igual, Diferente };
ComparacaoArquivo compararArquivoGuardado(Conexao& c, qint64 retorno, const QString& caminho,
                                          qsizetype pedaco = qsizetype(1) << 20);

} // namespace cobranca::retorno
