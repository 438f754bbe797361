// `cobranca remessa`: writes an account's remittance file as the host's remittance window does: it opens
// the job dataset on its own connection, picks the writer configured for the account (or its bank) and
// calls that export of the library with the job.
#include "comandos.h"

#include "cobranca/remessa.h"
#include "db/remessa_consulta.h"
#include "remessa/catalogo.h"
#include "remessa/dataset_memoria.h"
#include "session/conexao.h"
#include "session/configuracao.h"
#include "session/consulta.h"
#include "session/erros.h"
#include "session/global_library.h"

#include <QDate>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <cstdio>

namespace host {

namespace {

// The host's remittance window: the job dataset in memory, the guarantor address query on the
// host's connection, the company's parameters and the account's bank on their one row.
class JanelaRemessa : public cobranca::TF_ArquivoRemessaDetalhe {
public:
    // Binds the address query to the host's connection. parametros and banco start as empty
    // in-memory datasets, and lerEmpresaEBanco gives each of them one row before the writer runs.
    explicit JanelaRemessa(cobranca::Conexao& c)
        : registro7(c), parametros({}, QStringLiteral("Q_Parametros")), banco({}, QStringLiteral("Q_Banco")) {
    }
    cobranca::db::RemessaCnab400 dados;
    cobranca::db::ConsultaEnderecoDocumento registro7;
    cobranca::DataSetMemoria parametros, banco;
    // The layout item the writer reads. executar overwrites it before calling the writer.
    int layout = cobranca::LayoutCnab400;
    QString arquivo;

    // The writer reaches the job through these overrides. They return references to members, so
    // the window must stay alive for the whole call to the writer.
    cobranca::DataSetRemessa& qryRemessaCNAB400() override { return dados; }
    int rgLayoutItemIndex() const override { return layout; }
    QString NomeArquivoRemessa() const override { return arquivo; }
    cobranca::ConsultaRemessa& Q_BradescoRegistro7() override { return registro7; }
    cobranca::DataSetRemessa& Q_Parametros() override { return parametros; }
    cobranca::DataSetRemessa& Q_Banco() override { return banco; }
};

// The company's name and the account's bank, where the window's datasets have them.
void lerEmpresaEBanco(cobranca::Conexao& c, const cobranca::db::ContaRemessa& k, JanelaRemessa& janela) {
    // The row is added even when the company is not found, with an empty RAZAO_SOCIAL, so
    // Q_Parametros gets exactly one row either way.
    cobranca::Consulta q(c, "SELECT RAZAO_SOCIAL FROM NORVA_FIS.EMPRESA WHERE CODIGO_EMPRESA = :empresa");
    q.bind("empresa", k.empresa).exec();
    janela.parametros.adicionarLinha(
        {{QStringLiteral("RAZAO_SOCIAL"), q.next() ? q.texto("RAZAO_SOCIAL") : QString()}});
    janela.banco.adicionarLinha({{QStringLiteral("CODIGO_BANCO"), QString::number(k.banco)}});
}

// An absent or empty option yields padrao and leaves ok as it was. Otherwise toInt sets ok, which
// is false for text such as "abc", and that text yields 0.
int inteiro(const QStringList& args, const char* nome, int padrao, bool* ok) {
    const QString v = opcao(args, nome);
    if (v.isEmpty()) return padrao;
    return v.toInt(ok);
}

// Counts CR LF pairs in 1 MiB chunks, since a file of CR LF terminated records has one pair per
// record. A file that cannot be opened counts 0.
qint64 contarRegistros(const QString& caminho) {
    QFile f(caminho);
    if (!f.open(QIODevice::ReadOnly)) return 0;
    qint64 n = 0;
    while (!f.atEnd()) n += f.read(1 << 20).count("\r\n");
    return n;
}

int executar(const QStringList& args) {
    bool ok = true;
    // ok starts true, and each check reads it right after its own call, so one option's result
    // cannot leak into the next check.
    const int conta = inteiro(args, "--conta", 0, &ok);
    if (!ok || conta <= 0) {
        std::fprintf(stderr, "cobranca: informe a conta corrente com --conta N.\n");
        return 2;
    }
    // Without --layout, the account's own layout item (LAYOUT_REMESSA), read below.
    const bool layoutInformado = !opcao(args, "--layout").isEmpty();
    // Accepts -1 through 3. The help names items 0 to 3 as CNAB240, CNAB 400, CNAB 444 and CNAB240
    // Autbank.
    int layout = inteiro(args, "--layout", cobranca::LayoutCnab400, &ok);
    if (!ok || layout < -1 || layout > 3) {
        std::fprintf(stderr, "cobranca: --layout espera um item de 0 a 3 (ou -1).\n");
        return 2;
    }
    // toLongLong gives 0 for an absent option, which means none was given. A given value that is
    // not a positive number also parses to 0 or less and is refused below.
    qint64 remessa = opcao(args, "--remessa").toLongLong();
    if (!opcao(args, "--remessa").isEmpty() && remessa <= 0) {
        std::fprintf(stderr, "cobranca: --remessa espera o número sequencial de uma remessa.\n");
        return 2;
    }
    if (remessa > 0 && flag(args, "--nova")) {
        std::fprintf(stderr, "cobranca: use --remessa ou --nova, não os dois.\n");
        return 2;
    }

    // Started before connecting, so the reported read time includes the connection and the
    // queries.
    QElapsedTimer relogio;
    relogio.start();
    conectarBiblioteca(args);
    const auto conexao = conexaoDoHost(args, QStringLiteral("HostRemessa"));
    cobranca::Conexao& c = *conexao;

    const cobranca::db::ContaRemessa k = cobranca::db::lerContaRemessa(c, conta);
    // The account's layout is used only when --layout was not given at all.
    if (!layoutInformado) layout = k.layout;
    // There are three ways to pick the job. --nova prepares one from the open titles, no --remessa
    // takes the account's last open one, and an explicit number is checked to belong to the
    // account.
    if (flag(args, "--nova")) {
        int linhas = 0;
        remessa = cobranca::db::prepararRemessa(c, k, &linhas);
        std::fprintf(stderr, "Remessa %lld preparada com %d títulos em aberto.\n",
                     static_cast<long long>(remessa), linhas);
    } else if (remessa <= 0) {
        remessa = cobranca::db::ultimaRemessaAberta(c, conta);
        if (remessa <= 0) {
            std::fprintf(stderr,
                         "cobranca: a conta %d não tem remessa em aberto (use --nova para preparar uma).\n",
                         conta);
            return 1;
        }
    } else {
        cobranca::Consulta q(c, "SELECT 1 FROM NORVA_FIN.REMESSA WHERE SEQUENCIAL_REMESSA = :remessa"
                                " AND SEQUENCIAL_CONTA_CORRENTE = :conta");
        q.bind("remessa", remessa).bind("conta", conta).exec();
        if (!q.next()) {
            std::fprintf(stderr, "cobranca: a remessa %lld não é da conta %d.\n",
                         static_cast<long long>(remessa), conta);
            return 1;
        }
    }

    // The writer configured for the account, else for its bank: an export name of the library.
    QString escritor = k.escritor;
    if (escritor.isEmpty()) {
        std::fprintf(stderr,
                     "cobranca: a conta %d não tem escritor de remessa (REMESSA_COBRANCA_ELETRONICA).\n",
                     conta);
        return 1;
    }
    // Stored in any letter case, as the library's own look-up takes it; the export is found by its name.
    if (const cobranca::remessa::EscritorCatalogo* e = cobranca::remessa::escritorPorNome(escritor))
        escritor = QLatin1StringView(e->variante);
    // A catalog match replaces the stored name with the catalog's variante. Either way, the export
    // prefix is added unless it is already there in any letter case, so a stored "XYZ" becomes
    // "ex_gera_remessa_cobranca_XYZ".
    if (!escritor.startsWith(QLatin1StringView("ex_gera_remessa_cobranca_"), Qt::CaseInsensitive))
        escritor.prepend(QLatin1StringView("ex_gera_remessa_cobranca_"));
    // The name goes to dlsym as Latin-1 bytes. A name that is not exported throws from exportacao.
    auto gerar = reinterpret_cast<EscritorRemessa_t>(exportacao(escritor.toLatin1().constData()));

    QString saida = opcao(args, "--saida");
    // The default name is the account prefix, today as ddMM, the job number modulo 100 in two
    // digits, and then the extension or REM. For prefix "CB", 5 March and job 1234 this gives "CB"
    // + "0503" + "34" + ".REM" = "CB050334.REM", placed in the account's folder or the current
    // one.
    if (saida.isEmpty()) {
        const QString pasta = k.diretorio.isEmpty() ? QDir::currentPath() : k.diretorio;
        const QString nome = k.prefixo + QDate::currentDate().toString(QStringLiteral("ddMM")) +
                             QStringLiteral("%1").arg(remessa % 100, 2, 10, QChar(u'0')) + u'.' +
                             (k.extensao.isEmpty() ? QStringLiteral("REM") : k.extensao);
        saida = QDir(pasta).filePath(nome);
    }

    // The dataset is opened and the company and bank rows are filled before the writer runs, since
    // the writer reads them through the overrides.
    JanelaRemessa janela(c);
    janela.dados.abrir(c, k.banco, remessa);
    lerEmpresaEBanco(c, k, janela);
    const qint64 consultado = relogio.elapsed();
    std::fprintf(stderr, "Remessa %lld: %d linhas lidas em %.2f s; gerando %s…\n",
                 static_cast<long long>(remessa), janela.dados.linhas(), consultado / 1000.0,
                 qUtf8Printable(saida));
    janela.layout = layout;
    // Stored as an absolute path, so the size and record count below read the same file the writer
    // was given.
    janela.arquivo = QFileInfo(saida).absoluteFilePath();
    // The export takes the address of a pointer to the window, so referencia must outlive the
    // call.
    cobranca::TF_ArquivoRemessaDetalhe* referencia = &janela;
    gerar(&referencia);

    // A missing file also gives size 0, so it is treated as a refusal.
    const qint64 tamanho = QFileInfo(janela.arquivo).size();
    const qint64 registros = contarRegistros(janela.arquivo);
    const double segundos = relogio.elapsed() / 1000.0;
    // With --json, the summary is printed even for an empty file, with gerado false, before the
    // exit code 3.
    if (flag(args, "--json")) {
        const QJsonObject o{{"remessa", remessa},        {"conta", conta},
                            {"escritor", escritor},      {"layout", layout},
                            {"arquivo", janela.arquivo}, {"linhas", janela.dados.linhas()},
                            {"registros", registros},    {"bytes", tamanho},
                            {"segundos", segundos},      {"gerado", tamanho > 0}};
        std::printf("%s\n", QJsonDocument(o).toJson(QJsonDocument::Compact).constData());
    } else if (tamanho > 0) {
        std::printf("Arquivo %s: %lld registros, %lld bytes (%s, %.2f s).\n", qUtf8Printable(janela.arquivo),
                    static_cast<long long>(registros), static_cast<long long>(tamanho),
                    qUtf8Printable(escritor), segundos);
    }
    if (tamanho == 0) {
        // The writer refused (its message already shown) and left the file empty.
        std::fprintf(stderr, "cobranca: o arquivo de remessa ficou vazio.\n");
        return 3;
    }
    return 0;
}

} // namespace

REGISTRAR_COMANDO(
    "remessa", "gera o arquivo de remessa de cobrança de uma conta",
    "--conta N [--layout I] [--saida ARQ] [--remessa R | --nova] [--servidor S] [--empresa N] [--json]\n\n"
    "Abre a remessa R da conta (sem --remessa, a última remessa em aberto da conta; com --nova, uma\n"
    "nova remessa com a entrada de todos os títulos em aberto da conta ainda sem instrução pendente),\n"
    "escolhe o escritor configurado para a conta ou o banco (REMESSA_COBRANCA_ELETRONICA) e grava o\n"
    "arquivo (Windows-1252, CR LF). --layout é o item do leiaute: 0 CNAB240, 1 CNAB 400,\n"
    "2 CNAB 444, 3 CNAB240 Autbank (sem --layout, o da conta). Sem --saida o arquivo vai para a\n"
    "pasta de remessas da empresa (ou a pasta atual) com o prefixo e a extensão da conta ou do banco.\n"
    "Saída: 0 arquivo gerado; 1 erro; 3 o escritor recusou a remessa (arquivo vazio).",
    executar);

} // namespace host
