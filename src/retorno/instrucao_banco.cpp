/*
 * Works out what a bank's occurrence code means through the database. A package routine, named
 * through the connection's dialect, maps the bank's code to an internal instruction, which is then
 * joined to that instruction's description. The other lookups either reuse that mapping or read
 * the INSTRUCAO_BANCO rules directly, and LinhaCorrigivel checks a line without any query.
 */
#include "retorno/instrucao_banco.h"

#include "session/conexao.h"
#include "session/consulta.h"
#include "session/opcional.h"

namespace cobranca::retorno {

// One statement: readers ask it for every line, processing for every line it settles.
InstrucaoRetornada BuscaInstrucaoRetornada(Conexao& c, std::optional<qint64> ocorrencia, qint64 banco) {
    // The LEFT JOIN keeps the mapped code even when no INSTRUCAO_COBRANCA row matches, leaving the
    // texts empty. A missing ocorrencia is bound as a null parameter.
    Consulta q(c, "SELECT X.INSTRUCAO, IC.DESCRICAO, IC.TIPO_COMPLEMENTO"
                  "\nFROM (SELECT " +
                      c.dialeto().rotina("NORVA_FIN.PKG_INSTRUCAO_COBRANCA.TROCA_INSTRUCAO_COBRANCA") +
                      "(CAST(:BANCO AS BIGINT), CAST(:INSTRUCAO AS BIGINT), 'RET') AS INSTRUCAO) X"
                      "\nLEFT JOIN NORVA_FIN.INSTRUCAO_COBRANCA IC"
                      " ON IC.CODIGO_INSTRUCAO_COBRANCA = X.INSTRUCAO");
    q.bind("BANCO", qlonglong(banco)).bind("INSTRUCAO", parametroOpcional(ocorrencia)).exec();
    InstrucaoRetornada r;
    // With no row, the struct's default code is returned.
    if (!q.next()) return r;
    r.codigo = qint64(q.numero("INSTRUCAO"));
    r.DESCRICAO = q.texto("DESCRICAO");
    r.TIPO_COMPLEMENTO = q.texto("TIPO_COMPLEMENTO").trimmed();
    return r;
}

qint64 BuscaInstrucaoBanco(Conexao& c, std::optional<qint64> ocorrencia, qint64 banco) {
    return BuscaInstrucaoRetornada(c, ocorrencia, banco).codigo;
}

InstrucaoRetornada BuscaInstrucaoBancoComComplemento(Conexao& c, std::optional<qint64> ocorrencia,
                                                     qint64 banco) {
    return BuscaInstrucaoRetornada(c, ocorrencia, banco);
}

int BuscaInstrucaoBancoLiquida(Conexao& c, qint64 ocorrencia, qint64 banco) {
    // A bank or occurrence of 0 or below answers 0 without a query. Only rules of instructions
    // that write no remittance count, and only the first row is read.
    if (ocorrencia <= 0 || banco <= 0) return 0;
    Consulta q(c, "SELECT COALESCE(IB.LIQUIDA_TITULO, 0) AS LIQUIDA"
                  "\nFROM NORVA_FIN.INSTRUCAO_COBRANCA IC"
                  "\nJOIN NORVA_FIN.INSTRUCAO_BANCO IB"
                  "\n  ON IB.CODIGO_INSTRUCAO_COBRANCA = IC.CODIGO_INSTRUCAO_COBRANCA"
                  "\nWHERE COALESCE(IC.GERA_REMESSA, 0) = 0"
                  "\n  AND IB.CODIGO_BANCO = CAST(:Banco AS BIGINT)"
                  "\n  AND IB.CODIGO_INSTRUCAO = CAST(:Instrucao AS BIGINT)" +
                      c.dialeto().primeiraLinha());
    q.bind("Banco", qlonglong(banco)).bind("Instrucao", qlonglong(ocorrencia)).exec();
    return q.next() ? int(q.numero("LIQUIDA")) : 0;
}

// The first rule by key, so that an instruction with several bank rules always gives the same mark.
qint64 RetornaTitCartCobranca(Conexao& c, qint64 instrucao, std::optional<qint64> tipoCobranca1,
                              std::optional<qint64> tipoCobranca2) {
    Consulta q(c,
               "SELECT COALESCE(RETORNA_TIT_CARTEIRA_COBRANCA, 0) AS RETORNA, TIPO_COBRANCA1, TIPO_COBRANCA2"
               " FROM NORVA_FIN.INSTRUCAO_BANCO WHERE CODIGO_INSTRUCAO_COBRANCA = CAST(:COD AS BIGINT)"
               " ORDER BY ID_INSTRUCAO_BANCO" +
                   c.dialeto().primeiraLinha());
    q.bind("COD", qlonglong(instrucao)).exec();
    if (!q.next()) return 0;
    const qint64 retorna = qint64(q.numero("RETORNA"));
    // Any mark other than 1 is returned as it is. A 1 is kept only when each charging type set on
    // the rule equals the line's, where a missing line type counts as 0. For example, a rule with
    // TIPO_COBRANCA1 = 2 and a line without tipoCobranca1 compares 2 with 0 and gives 0.
    if (retorna != 1) return retorna;
    const std::optional<qint64> t1 = inteiroOpcional(q.valor("TIPO_COBRANCA1"));
    const std::optional<qint64> t2 = inteiroOpcional(q.valor("TIPO_COBRANCA2"));
    if (t1 && *t1 != tipoCobranca1.value_or(0)) return 0;
    if (t2 && *t2 != tipoCobranca2.value_or(0)) return 0;
    return 1;
}

bool LinhaCorrigivel(int banco, const QString& ocorrencia, const QString& motivoRejeicao, bool processado) {
    // The occurrence is trimmed and the reason is matched on its first 32 characters, so longer
    // reason texts still match.
    return banco == 341 && !processado && ocorrencia.trimmed() == u"16" &&
           motivoRejeicao.left(32) == u"TÍTULO NÃO REGISTRADO NO SISTEMA";
}

QString DescricaoOcorrenciaCorrigida(Conexao& c, int banco) {
    return BuscaInstrucaoRetornada(c, kOcorrenciaCorrigida, banco).DESCRICAO;
}

} // namespace cobranca::retorno
