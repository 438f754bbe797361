#include "processamento/trava_retorno.h"

#include <algorithm>

#include "session/conexao.h"
#include "session/consulta.h"
#include "session/erros.h"

namespace cobranca::retorno {

CarimboLinhas carimboLinhas(Conexao& c, qint64 retorno) {
    Consulta q(c, "SELECT COALESCE(MAX(ID_ARQUIVO_RETORNO), 0) AS MAIOR, COUNT(*) AS LINHAS"
                  " FROM NORVA_FIN.ARQUIVO_RETORNO WHERE SEQUENCIAL_RETORNO = :RETORNO");
    q.bind("RETORNO", retorno).exec();
    if (!q.next()) return {};
    return {qint64(q.numero("MAIOR")), qint64(q.numero("LINHAS"))};
}

void travarRetorno(Conexao& c, qint64 retorno, EsperaRetorno espera, const CarimboLinhas* visto) {
    const Dialeto& d = c.dialeto();
    Consulta q(c, "SELECT SEQUENCIAL_RETORNO FROM NORVA_FIN.RETORNO WHERE SEQUENCIAL_RETORNO = :RETORNO" +
                      (espera == EsperaRetorno::Esperar ? d.bloqueioLinhas() : d.bloqueioLinhasSemEspera()));
    try {
        q.bind("RETORNO", retorno).exec();
        while (q.next()) {
        }
    } catch (const ErroBancoOcupado&) {
        throw Erro(
            QStringLiteral("O retorno %1 está sendo importado ou processado por outra sessão; tente de "
                           "novo quando ela terminar.")
                .arg(retorno));
    }
    if (visto && carimboLinhas(c, retorno) != *visto)
        throw Erro(
            QStringLiteral("As linhas do retorno %1 foram importadas de novo por outra sessão enquanto "
                           "esta aguardava; confira as linhas carregadas e tente outra vez.")
                .arg(retorno));
}

void guardarArquivoRetorno(Conexao& c, qint64 retorno, const QByteArray& bytes) {
    // PostgreSQL's driver sends the bytes as an escaped text of four to eight times their size, several
    // copies at once: a large file goes in pieces (appended in the same transaction), so the memory of an
    // import stays that of a piece.
    constexpr qsizetype kPedaco = 4 << 20;
    const qsizetype primeiro =
        c.motor() == Motor::PostgreSQL ? std::min(kPedaco, bytes.size()) : bytes.size();
    Consulta q(c, "UPDATE NORVA_FIN.RETORNO SET ARQUIVO_RETORNO = :ARQUIVO_RETORNO"
                  " WHERE SEQUENCIAL_RETORNO = :SEQUENCIAL_RETORNO");
    // A file that could not be read again leaves no bytes: none of an earlier import may stand for it.
    q.bind("ARQUIVO_RETORNO", bytes.isEmpty() ? Consulta::nulo() : QVariant(bytes.left(primeiro)))
        .bind("SEQUENCIAL_RETORNO", retorno)
        .exec();
    for (qsizetype de = primeiro; de < bytes.size(); de += kPedaco) {
        Consulta mais(c, "UPDATE NORVA_FIN.RETORNO SET ARQUIVO_RETORNO = ARQUIVO_RETORNO || :PEDACO"
                         " WHERE SEQUENCIAL_RETORNO = :SEQUENCIAL_RETORNO");
        mais.bind("PEDACO", QVariant(bytes.mid(de, kPedaco))).bind("SEQUENCIAL_RETORNO", retorno).exec();
    }
}

std::optional<QByteArray> arquivoGuardado(Conexao& c, qint64 retorno) {
    Consulta q(c, "SELECT ARQUIVO_RETORNO FROM NORVA_FIN.RETORNO WHERE SEQUENCIAL_RETORNO = :RETORNO");
    q.bind("RETORNO", retorno).exec();
    if (!q.next() || q.valor(0).isNull()) return std::nullopt;
    return q.valor(0).toByteArray();
}

} // namespace cobranca::retorno
