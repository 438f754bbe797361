// `cobranca retorno importar`: stages the lines of a return file without the windows, through the
// library's headless import export. Progress goes to stderr, the summary to stdout.
#include "comandos.h"

#include "cobranca/retorno.h"
#include "text/dialogs.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <cstdio>
#include <unistd.h>

namespace {

// NOME_ARQUIVO of NORVA_FIN.RETORNO.
constexpr qsizetype kCaminhoMaximo = 255;

// State shared with the library's callbacks through pedido.contexto. It lives on executar's stack,
// so it stays valid for the whole import call.
struct Contexto {
    bool mostrarProgresso = true;
    // True when stderr is a terminal. It selects per-percent steps instead of 10 % steps.
    bool terminal = false;
    // -1 matches no step, so the first call always prints.
    int ultimoPercentual = -1;
    // Observations as (line, text) pairs, in the order the library reports them.
    QList<std::pair<int, QString>> notas;
};

// On a terminal one line rewritten in place; elsewhere a line every 10 %.
void progresso(int posicao, int maximo, void* c) {
    auto* ctx = static_cast<Contexto*>(c);
    // A maximo of 0 or less prints nothing, which also avoids a division by zero.
    if (!ctx->mostrarProgresso || maximo <= 0) return;
    // qint64 keeps posicao * 100 from overflowing int on large files. Off a terminal, 25 of 200
    // lines gives 12 %, which rounds down to step 10, and nothing prints again until 20 %.
    const int percentual = int(qint64(posicao) * 100 / maximo);
    const int passo = ctx->terminal ? percentual : percentual / 10 * 10;
    if (passo == ctx->ultimoPercentual) return;
    ctx->ultimoPercentual = passo;
    if (ctx->terminal) {
        std::fprintf(stderr, "\rlinhas %d/%d (%d%%)", posicao, maximo, percentual);
        // Ends the rewritten line once the count is complete, so later output starts on a fresh
        // line.
        if (posicao >= maximo) std::fprintf(stderr, "\n");
    } else {
        std::fprintf(stderr, "linhas %d/%d (%d%%)\n", posicao, maximo, percentual);
    }
}

// Copies the text into the note at once, so the note does not depend on the buffer after the
// callback returns.
void observacao(int linha, const char* texto, void* c) {
    static_cast<Contexto*>(c)->notas.append({linha, QString::fromUtf8(texto)});
}

int executar(const QStringList& args) {
    bool okRetorno = true, okConta = true;
    const QString textoRetorno = host::opcao(args, "--retorno");
    const QString textoConta = host::opcao(args, "--conta");
    // An absent option counts as 0. Non-numeric text sets its ok flag false, and that is refused
    // below.
    const qint64 retorno = textoRetorno.isEmpty() ? 0 : textoRetorno.toLongLong(&okRetorno);
    const qint64 conta = textoConta.isEmpty() ? 0 : textoConta.toLongLong(&okConta);
    const QString arquivo = host::opcao(args, "--arquivo");
    const bool somenteConsulta = host::flag(args, "--consultar");
    // A consult alone needs an existing return and no file. This check comes first so its message
    // is the more specific one.
    if (somenteConsulta && (retorno <= 0 || !arquivo.isEmpty())) {
        std::fprintf(stderr, "cobranca: --consultar pede o retorno (--retorno N) e nenhum --arquivo.\n");
        return 2;
    }
    // Otherwise a file is required, together with a return, an account or both. For example,
    // --conta 0 with no --retorno is refused as naming neither.
    if (!okRetorno || !okConta || retorno < 0 || conta < 0 || (retorno == 0 && conta == 0) ||
        (arquivo.isEmpty() && !somenteConsulta)) {
        std::fprintf(stderr,
                     "cobranca: informe --arquivo e o retorno (--retorno N) ou a conta (--conta C).\n");
        return 2;
    }
    // The register keeps the file's path in 255 characters; a longer one would fail deep in the import
    // with the database's own words.
    if (arquivo.size() > kCaminhoMaximo) {
        // Exits 2, as for the other usage errors, before anything connects.
        std::fprintf(stderr,
                     "cobranca: o caminho do arquivo de retorno tem %d caracteres e o cadastro do retorno "
                     "guarda até %d; mova o arquivo para uma pasta de caminho mais curto.\n",
                     int(arquivo.size()), int(kCaminhoMaximo));
        return 2;
    }
    // Contradictory answers are refused before the variable is set.
    if (host::flag(args, "--sim") && host::flag(args, "--nao")) {
        std::fprintf(stderr, "cobranca: use --sim ou --nao, não os dois.\n");
        return 2;
    }
    // The library's console dialogs answer every confirmation from this variable.
    if (host::flag(args, "--sim")) qputenv("COBRANCA_CONFIRMACAO", "sim");
    // Set in this process before the library is connected.
    if (host::flag(args, "--nao")) qputenv("COBRANCA_CONFIRMACAO", "nao");
    const bool json = host::flag(args, "--json");

    host::conectarBiblioteca(args);
    auto importar =
        reinterpret_cast<cobranca_importar_retorno_t>(host::exportacao("cobranca_importar_retorno"));
    Contexto ctx;
    ctx.mostrarProgresso = !host::flag(args, "--silencioso");
    ctx.terminal = isatty(fileno(stderr));
    // caminho owns the UTF-8 bytes that pedido.arquivo points into, so it must stay in scope until
    // importar returns.
    const QByteArray caminho = arquivo.toUtf8();
    // Value-initialized, so every field not set below is zero or null.
    CobrancaPedidoImportacao pedido{};
    // The request carries the numbers as doubles, with 0 standing for an option that was not
    // given.
    pedido.sequencialRetorno = double(retorno);
    pedido.contaCorrente = double(conta);
    pedido.arquivo = caminho.constData();
    pedido.somenteConsulta = somenteConsulta ? 1 : 0;
    // Only --sim asks for replacement; --nao and no answer both leave 0.
    pedido.substituir = host::flag(args, "--sim") ? 1 : 0;
    pedido.progresso = progresso;
    pedido.observacao = observacao;
    pedido.contexto = &ctx;
    CobrancaResumoImportacao r{};
    // A refusal or an error: its message (the library filled it before the failure came back) and the
    // return, as a JSON object with --json, else on stderr as any failure.
    auto falha = [&](int codigo, const QString& mensagem) {
        // Returns the code it was given, so callers can write return falha(...). The JSON error
        // carries the return only when the library assigned one, that is, when sequencialRetorno
        // is above 0.
        if (json) {
            QJsonObject e{{"codigo", codigo}, {"mensagem", mensagem}};
            if (r.sequencialRetorno > 0) e.insert("retorno", qint64(r.sequencialRetorno));
            std::printf("%s\n",
                        QJsonDocument(QJsonObject{{"erro", e}}).toJson(QJsonDocument::Compact).constData());
        } else if (!mensagem.isEmpty()) {
            std::fprintf(stderr, "cobranca: %s\n", qUtf8Printable(cobranca::linhasDeTerminal(mensagem)));
        }
        return codigo;
    };
    int desfecho = 0;
    try {
        // desfecho 1 means the replacement was refused and the lines were kept (exit 3). desfecho
        // 2 means nothing was imported (exit 5). Other values go on to the summary.
        desfecho = importar(&pedido, &r);
    } catch (const std::exception& e) {
        if (!json) throw; // its message is on stderr already, or main prints it
        // Prefers the message the library left in r over the exception's text, and reports either
        // one with code 1.
        const QString mensagem = QString::fromUtf8(r.mensagem);
        return falha(1, mensagem.isEmpty() ? QString::fromUtf8(e.what()) : mensagem);
    }
    // Code 5 returns before any summary is printed.
    if (desfecho == 2) return falha(5, QString::fromUtf8(r.mensagem));

    if (json) {
        QJsonArray notas;
        for (const auto& [linha, texto] : ctx.notas)
            notas.append(QJsonObject{{"linha", linha}, {"observacao", texto}});
        QJsonObject o{
            {"retorno", qint64(r.sequencialRetorno)},    {"leitor", QString::fromUtf8(r.leitor)},
            {"linhas_arquivo", r.linhasArquivo},         {"linhas_gravadas", r.linhasGravadas},
            {"linhas_descartadas", r.linhasCanceladas},  {"titulos_encontrados", r.titulosEncontrados},
            {"contas_encontradas", r.contasEncontradas}, {"com_observacao", r.comObservacao},
            {"substituicao_recusada", desfecho == 1},    {"observacoes", notas}};
        // The service fields appear only for a boleto-service return.
        o.insert("servico_boleto", r.servicoBoleto != 0);
        if (r.servicoBoleto) {
            o.insert("protocolo", QString::fromUtf8(r.protocolo));
            o.insert("conciliadas", r.conciliadas);
            o.insert("nao_conciliadas", r.naoConciliadas);
        }
        std::printf("%s\n", QJsonDocument(o).toJson(QJsonDocument::Compact).constData());
    } else if (desfecho == 1) {
        std::printf("Retorno %lld: linhas já carregadas mantidas.\n",
                    static_cast<long long>(r.sequencialRetorno));
    } else if (r.servicoBoleto) {
        std::printf("Retorno %lld, PlugBoleto protocolo %s\n", static_cast<long long>(r.sequencialRetorno),
                    r.protocolo);
        std::printf("  linhas no arquivo     %d\n", r.linhasArquivo);
        std::printf("  linhas gravadas       %d (conciliadas %d, não conciliadas %d)\n", r.linhasGravadas,
                    r.conciliadas, r.naoConciliadas);
        std::printf("  títulos encontrados   %d\n", r.titulosEncontrados);
    } else {
        std::printf("Retorno %lld, leitor %s\n", static_cast<long long>(r.sequencialRetorno), r.leitor);
        std::printf("  linhas no arquivo     %d\n", r.linhasArquivo);
        std::printf("  linhas gravadas       %d (descartadas %d)\n", r.linhasGravadas, r.linhasCanceladas);
        std::printf("  títulos encontrados   %d\n", r.titulosEncontrados);
        std::printf("  contas encontradas    %d\n", r.contasEncontradas);
        std::printf("  com observação        %d\n", r.comObservacao);
        // Lists at most 10 observations. With 14, the first 10 are shown, followed by "e mais 4".
        const int mostrar = std::min<int>(10, ctx.notas.size());
        for (int i = 0; i < mostrar; ++i)
            std::printf("    linha %d: %s\n", ctx.notas[i].first, qUtf8Printable(ctx.notas[i].second));
        if (ctx.notas.size() > mostrar)
            std::printf("    … e mais %d (--json lista todas)\n", int(ctx.notas.size()) - mostrar);
    }
    // Exit 3 comes after the summary, so a kept load still reports its counts.
    if (desfecho == 1) return 3;
    // The service answered the consult with no title (its message is already on stderr): the file may
    // still be in its queue.
    if (r.servicoBoleto && r.linhasGravadas == 0) {
        std::fprintf(stderr,
                     "cobranca: o PlugBoleto não devolveu títulos; consulte de novo com "
                     "--consultar --retorno %lld.\n",
                     static_cast<long long>(r.sequencialRetorno));
        return 4;
    }
    return 0;
}

} // namespace

// Registers the command with designated initializers. The help text lists the exit codes returned
// above.
REGISTRAR_COMANDO(
        .nome = "retorno importar", .resumo = "importa um arquivo retorno para as linhas de um retorno",
        .ajuda = "--arquivo ARQ (--retorno N | --conta C | --retorno N --conta C) [--sim|--nao] [--json]\n"
                 "        [--silencioso] [--servidor S] [--empresa N]\n"
                 "    --consultar --retorno N [--sim|--nao] [--json] ...\n\n"
                 "Lê o arquivo com o leitor do banco (ou da conta) do retorno e grava as linhas em\n"
                 "NORVA_FIN.ARQUIVO_RETORNO, como a janela de retorno faz ao importar.\n"
                 "--retorno N: um retorno existente; com --conta C, a conta é gravada nele se faltar.\n"
                 "--conta C (SEQUENCIAL_CONTA_CORRENTE) sem --retorno: cria um retorno novo para a conta.\n"
                 "Conta do PlugBoleto (TIPO_REMESSA PM ou PA): o arquivo vai ao serviço (endereço e\n"
                 "credenciais em plugboleto/* do arquivo de configuração), o protocolo fica no retorno e\n"
                 "a consulta do protocolo grava as linhas, como Importar e Consultar na janela.\n"
                 "--consultar: só a consulta do protocolo que o retorno já tem (Consultar na janela).\n"
                 "Linhas já carregadas são substituídas com --sim; sem ele, a pergunta é respondida\n"
                 "com não (ou por --nao) e nada muda.\n"
                 "O progresso vai para stderr (--silencioso o omite); --json: resumo em JSON numa linha,\n"
                 "com todas as observações da importação; numa recusa ou erro, {\"erro\": {\"codigo\",\n"
                 "\"mensagem\", \"retorno\"}}.\n"
                 "Saída: 0 importado; 3 linhas já carregadas mantidas; 1 erro ou importação recusada\n"
                 "(nome do arquivo fora do padrão, arquivo ilegível, leitor não encontrado, serviço fora\n"
                 "do ar ou sem resposta no tempo configurado); 2 uso incorreto; 4 o PlugBoleto não\n"
                 "devolveu títulos; 5 nenhuma linha importada (arquivo vazio, de outro tipo ou layout; as\n"
                 "linhas já carregadas ficam).",
        .executar = executar);
