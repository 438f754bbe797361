#pragma once
// What a bank occurrence means for the host: the internal instruction the bank's code maps to (with the
// description and complement type of that instruction), whether it settles the title, and the
// returned-from-portfolio mark it sets. The import frame, the readers, the detail window and processing all
// ask these.
#include <QString>
#include <optional>

namespace cobranca {
class Conexao;
}

namespace cobranca::retorno {

// The internal instruction for a bank occurrence: codigo 0 when unmapped, -1 when the lookup gives no row;
// DESCRICAO and TIPO_COMPLEMENTO (trimmed) are that instruction's, empty without one.
struct InstrucaoRetornada {
    qint64 codigo = -1;
    QString DESCRICAO;
    QString TIPO_COMPLEMENTO;
};
InstrucaoRetornada BuscaInstrucaoRetornada(Conexao& c, std::optional<qint64> ocorrencia, qint64 banco);

qint64 BuscaInstrucaoBanco(Conexao& c, std::optional<qint64> ocorrencia, qint64 banco);
InstrucaoRetornada BuscaInstrucaoBancoComComplemento(Conexao& c, std::optional<qint64> ocorrencia,
                                                     qint64 banco);

// LIQUIDA_TITULO of the bank's rule for the occurrence (instructions that write no remittance); 0 without
// occurrence, bank or rule.
int BuscaInstrucaoBancoLiquida(Conexao& c, qint64 ocorrencia, qint64 banco);

// The returned-from-portfolio mark an instruction sets, checked against the line's charging types.
qint64 RetornaTitCartCobranca(Conexao& c, qint64 instrucao, std::optional<qint64> tipoCobranca1,
                              std::optional<qint64> tipoCobranca2);

// A line the bank rejected as "not registered" (Itaú, occurrence 16) may be corrected by hand, before the
// return is processed, into the occurrence below.
bool LinhaCorrigivel(int banco, const QString& ocorrencia, const QString& motivoRejeicao, bool processado);
inline constexpr int kOcorrenciaCorrigida = 12;
// The description the corrected line shows: that of the instruction the corrected occurrence maps to.
QString DescricaoOcorrenciaCorrigida(Conexao& c, int banco);

} // namespace cobranca::retorno
