#pragma once
// The return import of accounts that read their files through the outside collection component
// (UTILIZA_COBREBEMX = 1): the component is configured for the return's account, reads the file, and
// each occurrence it returns becomes a staged line of cdsRetorno, located with the frame's operations as
// the bank readers do. Works on the import frame and plain values, so it runs without the window.
#include "processamento/componente_cobranca.h"

#include <QDate>
#include <QString>
#include <functional>
#include <optional>

namespace cobranca {

class Conexao;
class TF_ArquivoRetornoDetalhe;

// The account row of the detail window's qryContaCorrente that the component is configured with.
struct ContaComponente {
    QString CODIGO_AGENCIA;
    QString DIGITO_AGENCIA;
    QString NUMERO_CONTA;
    QString DIGITO_CONTA;
    double SEQUENCIAL_CONTA_CORRENTE = 0;
};

// Those values of one account, by its key; nothing when there is no such account.
std::optional<ContaComponente> lerContaComponente(Conexao& conexao, double sequencialContaCorrente);

struct ContextoImportacaoComponente {
    explicit ContextoImportacaoComponente(TF_ArquivoRetornoDetalhe& f) : frame(f) {}

    // ArquivoImportado, rgLayout, cdsRetorno, ProgressaoImportacao and the register row (registro) the
    // frame's operations read.
    TF_ArquivoRetornoDetalhe& frame;
    ContaComponente qryContaCorrente;
    // Of the register window: the return folder, the bank code edit and the bank name label.
    QString DiretorioRetorno;
    double codigoBanco = 0;
    QString nomeBanco;
    // PROCESSADO of the register row.
    double PROCESSADO = 0;
    QString idComponente = kIdComponenteCobranca;
    // The return's earlier staged lines are deleted (and cdsRetorno reopened empty) once the component
    // exists, so that an installation without it keeps them. False when the caller has deleted them.
    bool excluirLinhasAnteriores = true;

    // B_ProcessarRetorno and btnExcluir: enabled or not, after the lines are staged.
    std::function<void(bool habilitar)> habilitarProcessamento;
    bool processamentoHabilitado = false;
    // Runs once the import entry of the log is written (the window shows the log's file and totals).
    std::function<void()> aposRegistroLog;
};

// The whole import. The file-name refusal is told and ends in Abort; a missing component, or one that
// cannot be created or cannot read the file, is an Erro, and then no line is staged.
void ImportaRetornoComponente(ContextoImportacaoComponente& contexto);
void ConfiguraContaComponente(const ContextoImportacaoComponente& contexto, ComponenteCobranca& componente);
void CarregaOcorrenciasComponente(ContextoImportacaoComponente& contexto, ComponenteCobranca& componente);

// The Layout the component is given for the account's layout item and the bank; nothing for the items
// it has no name for.
std::optional<QString> layoutComponente(int rgLayout, double codigoBanco);

// A date text of the component in the library's short format (d/m/yyyy, or a two-digit year, with or
// without a time after it); nothing when it does not convert.
std::optional<QDate> dataComponente(const QString& texto, int anoAtual = QDate::currentDate().year());

} // namespace cobranca
