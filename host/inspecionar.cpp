// `cobranca inspecionar`: a remittance or return file laid open field by field with its writer's or
// reader's own tables, for the day a bank rejects a file. Reads the file only; no database unless the
// account (--conta) names the tables.
#include "comandos.h"

#include "db/remessa_consulta.h"
#include "inspecao/inspecao.h"
#include "session/conexao.h"
#include "session/consulta.h"
#include "session/erros.h"

#include <QFile>
#include <QFileInfo>
#include <cstdio>

namespace host {

namespace {

// The writer and the reader the account is configured with (its own, else its bank's).
cobranca::inspecao::Escolha tabelasDaConta(const QStringList& args, qint64 conta) {
    // A connection of the host's own, named apart from the library's; conexaoDoHost throws when
    // the company is not in the database, so --conta needs a reachable installation even though
    // the file itself is only read.
    const auto conexao = conexaoDoHost(args, QStringLiteral("HostInspecionar"));
    cobranca::inspecao::Escolha e;
    e.escritor = cobranca::db::lerContaRemessa(*conexao, int(conta)).escritor;
    // The account's own reader name wins unless it is NULL, empty or only blanks (TRIM then NULLIF
    // turns those into NULL), and only then does COALESCE fall back to the reader of the bank
    // reached through the account's agency.
    cobranca::Consulta q(*conexao,
                         "SELECT COALESCE(NULLIF(TRIM(CC.RETORNO_COBRANCA_ELETRONICA), ''), "
                         "B.RETORNO_COBRANCA_ELETRONICA) AS LEITOR"
                         "\nFROM NORVA_FIN.CONTA_CORRENTE CC"
                         "\nJOIN NORVA_FIN.AGENCIA A ON A.SEQUENCIAL_AGENCIA = CC.SEQUENCIAL_AGENCIA"
                         "\nJOIN NORVA_FIN.BANCO B ON B.CODIGO_BANCO = A.CODIGO_BANCO"
                         "\nWHERE CC.SEQUENCIAL_CONTA_CORRENTE = :conta");
    q.bind("conta", conta).exec();
    // With no such account no row comes back and the reader stays empty; the writer is whatever
    // lerContaRemessa gave.
    if (q.next()) e.leitor = q.texto("LEITOR").trimmed();
    return e;
}

int executar(const QStringList& args) {
    QString arquivo;
    // The file is the one argument that is neither an option nor an option's value.
    static const QStringList comValor = {"--escritor", "--leitor",   "--conta",  "--linha",
                                         "--html",     "--servidor", "--empresa"};
    // Each option in comValor consumes the argument after it, so in "--linha 3 ret.txt" the file
    // is "ret.txt", not "3"; any other argument starting with "--" (a flag, or "--nome=valor" in
    // one piece) is skipped, and a second bare argument is refused.
    for (qsizetype k = 0; k < args.size(); ++k) {
        if (comValor.contains(args[k])) {
            ++k;
        } else if (!args[k].startsWith(u"--")) {
            if (!arquivo.isEmpty()) {
                std::fprintf(stderr, "cobranca: informe um arquivo só.\n");
                return 2;
            }
            arquivo = args[k];
        }
    }
    if (arquivo.isEmpty()) {
        std::fprintf(stderr, "cobranca: informe o arquivo a inspecionar.\n");
        return 2;
    }
    cobranca::inspecao::Escolha escolha{opcao(args, "--escritor"), opcao(args, "--leitor")};
    const QString textoConta = opcao(args, "--conta");
    // The bools add as 0 or 1: "--leitor X --conta 5" counts 2 and is refused.
    const int escolhas = !escolha.escritor.isEmpty() + !escolha.leitor.isEmpty() + !textoConta.isEmpty();
    if (escolhas > 1) {
        std::fprintf(stderr, "cobranca: use --escritor, --leitor ou --conta, um só.\n");
        return 2;
    }
    bool ok = true;
    const QString textoLinha = opcao(args, "--linha");
    // No --linha gives 0, which stands for every register; ok starts true so that case passes,
    // while "abc" or "-1" is refused below.
    const int linha = textoLinha.isEmpty() ? 0 : textoLinha.toInt(&ok);
    if (!ok || linha < 0) {
        std::fprintf(stderr, "cobranca: --linha espera o número de um registro.\n");
        return 2;
    }
    const QString html = opcao(args, "--html");
    if (flag(args, "--json") && !html.isEmpty()) {
        std::fprintf(stderr, "cobranca: use --json ou --html, não os dois.\n");
        return 2;
    }
    if (!textoConta.isEmpty()) {
        // ok is reused here; toLongLong sets it again, so an earlier value does not leak in.
        const qint64 conta = textoConta.toLongLong(&ok);
        if (!ok || conta <= 0) {
            std::fprintf(stderr, "cobranca: --conta espera o número sequencial de uma conta corrente.\n");
            return 2;
        }
        // The whole choice is replaced; since at most one option was given, the writer and reader
        // were empty anyway.
        escolha = tabelasDaConta(args, conta);
    }

    QFile f(arquivo);
    if (!f.open(QIODevice::ReadOnly))
        throw cobranca::Erro(QStringLiteral("Não foi possível abrir %1: %2").arg(arquivo, f.errorString()));
    cobranca::inspecao::Inspecao i = cobranca::inspecao::inspecionar(f.readAll(), escolha);
    i.arquivo = QFileInfo(arquivo).fileName();
    // Only checkable after inspection, when the register count is known; K is counted from 1, so K
    // equal to the count is the last register and 0 always passes.
    if (linha > int(i.registros.size())) {
        std::fprintf(stderr, "cobranca: o arquivo tem %d registros.\n", int(i.registros.size()));
        return 2;
    }

    // The data pointer and the size come from two separate calls of comoJson, each building the
    // text again.
    if (flag(args, "--json")) {
        std::fwrite(cobranca::inspecao::comoJson(i).constData(), 1, cobranca::inspecao::comoJson(i).size(),
                    stdout);
    } else if (!html.isEmpty()) {
        QFile saida(html);
        // An open failure, a write error or a failed flush all end in the same error, carrying the
        // file's own error text.
        if (!saida.open(QIODevice::WriteOnly | QIODevice::Truncate) ||
            saida.write(cobranca::inspecao::comoHtml(i).toUtf8()) < 0 || !saida.flush())
            throw cobranca::Erro(
                QStringLiteral("Não foi possível gravar %1: %2").arg(html, saida.errorString()));
        // The page goes to the file; only this summary goes to standard output.
        std::printf("%s: %d registros, %d problemas.\n", qUtf8Printable(html), int(i.registros.size()),
                    i.totalProblemas());
    } else {
        std::printf("%s", qUtf8Printable(cobranca::inspecao::comoTabela(i, linha)));
    }
    // Exit 1 when inspection found problems, 0 when none, as the help text promises; argument
    // errors have already returned 2.
    return i.limpo() ? 0 : 1;
}

} // namespace

// The help text doubles as the reference for options and exit codes; keep it in step with the
// checks in executar.
REGISTRAR_COMANDO(
    "inspecionar", "mostra e confere cada campo de um arquivo de remessa ou retorno",
    "ARQUIVO [--escritor NOME | --leitor NOME | --conta N] [--linha K] [--json | --html SAIDA]\n\n"
    "Lê o arquivo com as tabelas do escritor ou do leitor que o geraria ou o leria: o leiaute pelo\n"
    "tamanho do registro (400, 444, 240), remessa ou retorno e o banco pelo cabeçalho; --escritor,\n"
    "--leitor ou --conta (o escritor e o leitor configurados para a conta) dizem qual. Para cada\n"
    "registro, o tipo e cada campo da tabela (posições, nome, bytes e valor lido); confere tamanho,\n"
    "fim de linha, ordem e sequência dos registros, literais e brancos, campos numéricos, datas e os\n"
    "totais do trailer. Num retorno, também o que a importação gravaria de cada detalhe (sem banco\n"
    "de dados). --linha K mostra só o registro K; --json ou --html SAIDA (uma página em que cada byte\n"
    "diz o seu campo) em vez da tabela.\n"
    "Saída: 0 nenhum problema; 1 problemas encontrados ou erro; 2 argumentos inválidos.",
    executar);

} // namespace host
