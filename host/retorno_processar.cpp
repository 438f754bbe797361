// `cobranca retorno processar`: processes the staged lines of a return without the windows, through the
// library's headless processing export. The confirmations are answered by --sim / --nao.
#include "comandos.h"

#include "processamento/processamento_export.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <cstdio>

namespace {

// Maps the outcome code left in the totals to the text used by both output forms; any value other
// than the three named outcomes reads as "nao_processado".
const char* desfechoTexto(int d) {
    switch (d) {
    case COBRANCA_PROCESSADO:
        return "processado";
    case COBRANCA_COM_INCONSISTENCIAS:
        return "inconsistencias";
    case COBRANCA_ABANDONADO:
        return "abandonado";
    default:
        return "nao_processado";
    }
}

int executar(const QStringList& args) {
    bool ok = false;
    // The return key must parse as an integer above zero, so a missing option, non-numeric text or
    // 0 all end with exit code 2 before the library is connected.
    const qint64 retorno = host::opcao(args, "--retorno").toLongLong(&ok);
    if (!ok || retorno <= 0) {
        std::fprintf(stderr, "cobranca: informe o retorno com --retorno N.\n");
        return 2;
    }
    // Both answers together are refused, because otherwise the second qputenv below would quietly
    // override the first.
    if (host::flag(args, "--sim") && host::flag(args, "--nao")) {
        std::fprintf(stderr, "cobranca: use --sim ou --nao, não os dois.\n");
        return 2;
    }
    // The library's console dialogs answer every confirmation from this variable.
    if (host::flag(args, "--sim")) qputenv("COBRANCA_CONFIRMACAO", "sim");
    if (host::flag(args, "--nao")) qputenv("COBRANCA_CONFIRMACAO", "nao");

    // The library is connected from the same arguments before its processing export is resolved by
    // name and cast to the typed pointer.
    host::conectarBiblioteca(args);
    auto processar =
        reinterpret_cast<cobranca_processar_retorno_t>(host::exportacao("cobranca_processar_retorno"));
    const QString arquivo = host::opcao(args, "--arquivo");
    // The UTF-8 bytes are held in a named array whose buffer outlives the call; an empty --arquivo
    // passes null instead of an empty path.
    const QByteArray arquivoUtf8 = arquivo.toUtf8();
    // Value-initialised, so any total the export does not fill prints as 0.
    CobrancaTotaisProcessamento t{};
    try {
        // The key travels as a double, the type the export takes for it.
        processar(double(retorno), arquivo.isEmpty() ? nullptr : arquivoUtf8.constData(), &t);
    } catch (const std::exception& e) {
        // Without --json the exception is rethrown unchanged to the caller; with it, the failure
        // becomes one compact JSON line on stdout carrying code 1, the message and the return key,
        // and the command exits 1.
        if (!host::flag(args, "--json")) throw;
        const QJsonObject erro{
            {"codigo", 1}, {"mensagem", QString::fromUtf8(e.what())}, {"retorno", retorno}};
        std::printf("%s\n",
                    QJsonDocument(QJsonObject{{"erro", erro}}).toJson(QJsonDocument::Compact).constData());
        return 1;
    }

    if (host::flag(args, "--json")) {
        // Most JSON keys repeat the field names, but liquidadas becomes itens_liquidados,
        // titulosBaixados becomes titulos_baixados, and the integer arquivado becomes a boolean.
        const QJsonObject o{{"retorno", retorno},
                            {"desfecho", desfechoTexto(t.desfecho)},
                            {"linhas", t.linhas},
                            {"processadas", t.processadas},
                            {"ignoradas", t.ignoradas},
                            {"rejeitadas", t.rejeitadas},
                            {"itens_liquidados", t.liquidadas},
                            {"titulos_baixados", t.titulosBaixados},
                            {"movimentos", t.movimentos},
                            {"recebimentos", t.recebimentos},
                            {"instrucoes", t.instrucoes},
                            {"abatimentos", t.abatimentos},
                            {"arquivado", t.arquivado != 0}};
        std::printf("%s\n", QJsonDocument(o).toJson(QJsonDocument::Compact).constData());
    } else {
        std::printf("Retorno %lld: %s\n", static_cast<long long>(retorno), desfechoTexto(t.desfecho));
        std::printf("  linhas        %d (processadas %d, ignoradas %d, rejeitadas %d)\n", t.linhas,
                    t.processadas, t.ignoradas, t.rejeitadas);
        std::printf("  itens do log marcados liquidados  %d\n", t.liquidadas);
        std::printf("  títulos baixados                  %d\n", t.titulosBaixados);
        std::printf("  movimentos    %d\n", t.movimentos);
        std::printf("  recebimentos  %d\n", t.recebimentos);
        std::printf("  instruções    %d (abatimentos %d)\n", t.instrucoes, t.abatimentos);
        // Printed only when the export reports a nonzero arquivado, that is, when the file was
        // kept with the return.
        if (t.arquivado) std::printf("  arquivo guardado no retorno e renomeado para .BAK\n");
    }
    // The exit code follows the outcome: processed gives 0, inconsistencies give 3, and anything
    // else gives 4, for example an abandoned return or an unknown code.
    switch (t.desfecho) {
    case COBRANCA_PROCESSADO:
        return 0;
    case COBRANCA_COM_INCONSISTENCIAS:
        return 3;
    default:
        return 4;
    }
}

} // namespace

// Registers the command under "retorno processar"; the help text repeats the exit codes returned
// above, plus 1 for a JSON error and 2 for bad usage.
REGISTRAR_COMANDO(
        .nome = "retorno processar", .resumo = "processa as linhas importadas de um retorno",
        .ajuda = "--retorno N [--sim|--nao] [--json] [--arquivo CAMINHO] [--servidor S] [--empresa N]\n\n"
                 "Processa as linhas de NORVA_FIN.ARQUIVO_RETORNO do retorno N numa transação:\n"
                 "baixa os títulos, grava movimentos, recebimentos e instruções e o log.\n"
                 "Retorno de conta do PlugBoleto (PM, PA): as linhas da consulta ao serviço, com os\n"
                 "valores refeitos a partir do título; sem falhas, o retorno fica \"Processado\".\n"
                 "As confirmações são respondidas por --sim ou --nao (sem elas: não).\n"
                 "--arquivo: o arquivo importado, guardado no retorno e renomeado para .BAK; só o\n"
                 "arquivo que a importação do retorno leu (o do log) é aceito.\n"
                 "--json: totais em JSON numa linha; num erro, {\"erro\": {\"codigo\", \"mensagem\",\n"
                 "\"retorno\"}}.\n"
                 "Saída: 0 processado; 3 linhas com inconsistência (nada gravado);\n"
                 "4 não processado; 1 erro; 2 uso incorreto.",
        .executar = executar);
