// Returns inspected with their readers' descriptors: a well-formed file for every built CNAB 400 reader,
// made from that reader's own field table, reads clean and shows what the import would stage; faults are
// reported at their record; the page is well-formed XHTML; the peers' real files never crash it.
#include "cobranca/remessa.h"
#include "inspecao/inspecao.h"
#include "retorno/leitor_cnab400.h"
#include "session/erros.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QXmlStreamReader>
#include <algorithm>
#include <gtest/gtest.h>

using namespace cobranca;
using retorno::Conversao;

namespace {

// A value that fits each kind of field: an amount of 1.234,56, 15/12/26, a number, a text.
QString valorPara(const retorno::Campo& c) {
    // Money is 123456 right-justified with zeros to the field width; for width 13 that is
    // "0000000123456", which reads as 1.234,56 with two implied decimals. Dates are fixed strings
    // matching each format's width, numbers are a zero-padded 6, and text is ABC padded with
    // spaces and cut to the width.
    const int largura = c.ate - c.de + 1;
    switch (c.conversao) {
    case Conversao::Dinheiro:
        return QStringLiteral("123456").rightJustified(largura, u'0');
    case Conversao::Data:
        return QStringLiteral("151226");
    case Conversao::Data8:
        return QStringLiteral("15122026");
    case Conversao::DataAAAAMMDD:
        return QStringLiteral("20261215");
    case Conversao::Numero:
    case Conversao::NumeroExato:
        return QStringLiteral("6").rightJustified(largura, u'0');
    case Conversao::Texto:
        break;
    }
    return QStringLiteral("ABC").leftJustified(largura, u' ', true);
}

// Overwrites texto.size() characters starting at the 1-based position de. It takes the line by
// value and returns the changed copy.
QString colocar(QString linha, int de, const QString& texto) {
    linha.replace(de - 1, texto.size(), texto);
    return linha;
}

// Header, two details and trailer of the reader's bank, every field of its table filled.
QStringList retornoDe(const retorno::DescritorLeitor& d) {
    // The header uses the descriptor's bancoNome, or 237 when that is not positive, written as
    // three digits at 77. A header date is written only when the descriptor reads one, and
    // sequence 1 goes at 395.
    const int banco = d.bancoNome > 0 ? d.bancoNome : 237;
    QString cabecalho = colocar(QString(400, u' '), 1, QStringLiteral("02RETORNO01COBRANCA"));
    cabecalho = colocar(cabecalho, 77, QString::number(banco).rightJustified(3, u'0'));
    if (d.dataCabecalho.existe())
        cabecalho = colocar(cabecalho, d.dataCabecalho.de, QStringLiteral("151226"));
    cabecalho = colocar(cabecalho, 395, QStringLiteral("000001"));
    QStringList linhas{cabecalho};
    // Builds two details, numbered 2 and 3, typed by the first character of tiposDetalhe.
    for (int n = 2; n <= 3; ++n) {
        QString detalhe = colocar(QString(400, u' '), 1, d.tiposDetalhe.left(1));
        // Texts first: where a number is read over the same positions, the number stands.
        std::vector<retorno::Campo> campos = d.campos;
        // stable_partition moves the text fields to the front and keeps their relative order, so
        // numeric fields written later overwrite any text at the same positions.
        std::stable_partition(campos.begin(), campos.end(),
                              [](const retorno::Campo& c) { return c.conversao == Conversao::Texto; });
        for (const retorno::Campo& c : campos)
            detalhe = colocar(detalhe, c.de,
                              c.coluna == retorno::Coluna::LINHA
                                  ? QString::number(n).rightJustified(c.ate - c.de + 1, u'0')
                                  : valorPara(c));
        linhas.append(detalhe);
    }
    // The trailer has 9 at position 1 and 000004 at 395, because it is the fourth record.
    linhas.append(
        colocar(colocar(QString(400, u' '), 1, QStringLiteral("9")), 395, QStringLiteral("000004")));
    return linhas;
}

QByteArray bytes(const QStringList& linhas) {
    // Records are joined with CR LF and the file ends with one more CR LF, then encoded as
    // Latin-1. The line-end checks expect exactly this.
    return (linhas.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n")).toLatin1();
}

TEST(InspecaoRetorno, CadaLeitorLeSeuArquivoLimpo) {
    int leitores = 0;
    for (const retorno::DescritorLeitor& d : retorno::leitoresCnab400()) {
        // Only readers with a field table, that read CNAB 400 and do not take the bank from each
        // record, get a generated file.
        if (d.campos.empty() || !d.leLayout(LayoutCnab400) || d.bancoDoRegistro) continue;
        SCOPED_TRACE(d.exportacao.toStdString());
        ++leitores;
        const inspecao::Inspecao i = inspecao::inspecionar(bytes(retornoDe(d)), {.leitor = d.exportacao});
        EXPECT_TRUE(i.limpo()) << inspecao::comoTabela(i).toStdString();
        ASSERT_EQ(i.registros.size(), 4u);
        EXPECT_EQ(i.registros[1].tipo, u"detalhe");
        EXPECT_EQ(i.registros[1].campos.size(), d.campos.size());
        // What the import would stage, through the reader's own interpretation.
        const auto& importacao = i.registros[1].importacao;
        EXPECT_FALSE(importacao.empty());
        // When the paid value comes from its own field, the import must stage VALOR_PAGO as
        // 1.234,56 from the filled money value.
        if (d.tem(retorno::Coluna::VALOR_PAGO) && d.regraPago == retorno::RegraPago::Campo) {
            EXPECT_NE(std::find(importacao.begin(), importacao.end(),
                                std::pair{QStringLiteral("VALOR_PAGO"), QStringLiteral("1.234,56")}),
                      importacao.end());
        }
    }
    EXPECT_GT(leitores, 20);
}

TEST(InspecaoRetorno, FalhasNoSeuRegistro) {
    // Each fault is planted at a position taken from the reader's own field ranges, so the
    // expected messages follow its table.
    const retorno::DescritorLeitor& d = *retorno::leitorCnab400("ex_importa_retorno_cobranca_bradesco");
    const QStringList boa = retornoDe(d);
    const retorno::Faixa pago = d.faixa(retorno::Coluna::VALOR_PAGO);
    const retorno::Faixa movimento = d.faixa(retorno::Coluna::DATA_MOVIMENTO);
    const retorno::Faixa linha = d.faixa(retorno::Coluna::LINHA);
    auto com = [&boa](int registro, int de, const QString& texto) {
        QStringList l = boa;
        l[registro - 1] = colocar(l[registro - 1], de, texto);
        return l;
    };
    QStringList semTrailer = boa;
    semTrailer.removeLast();
    QStringList curto = boa;
    // Chopping 10 characters from record 2 leaves 390, the length the expected message quotes.
    curto[1].chop(10);
    const struct {
        const char* falha;
        QStringList linhas;
        QString esperado;
    } casos[] = {
        {"valor pago com letra", com(2, pago.de, QStringLiteral("00000001A3456")),
         QStringLiteral("Registro 2: campo VALOR_PAGO (%1) não é numérico: \"00000001A3456\"")
             .arg(QStringLiteral("%1–%2").arg(pago.de).arg(pago.ate))},
        {"data de ocorrência", com(3, movimento.de, QStringLiteral("311126")),
         QStringLiteral("Registro 3: campo DATA_MOVIMENTO (%1–%2) não é uma data: \"311126\"")
             .arg(movimento.de)
             .arg(movimento.ate)},
        {"sequência", com(3, linha.de, QStringLiteral("000007")),
         QStringLiteral(
             "Registro 3: campo LINHA (%1–%2) fora de sequência: 7, e o registro é o 3 do arquivo.")
             .arg(linha.de)
             .arg(linha.ate)},
        {"sem trailer", semTrailer,
         QStringLiteral("Registro 3: o arquivo não termina por um trailer (\"detalhe\").")},
        {"registro curto", curto, QStringLiteral("Registro 2: tem 390 caracteres; o cabeçalho tem 400.")},
        {"outro banco", com(1, 77, QStringLiteral("341")),
         QStringLiteral("O leitor recusaria o arquivo: O cabeçalho é do banco \"341\" (posições 77 a 79).")},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.falha);
        const inspecao::Inspecao i = inspecao::inspecionar(bytes(c.linhas), {.leitor = "bradesco"});
        EXPECT_FALSE(i.limpo());
        QStringList todas = i.problemasArquivo;
        for (const inspecao::RegistroLido& r : i.registros) todas += r.problemas;
        EXPECT_TRUE(todas.contains(c.esperado)) << c.esperado.toStdString() << "\n"
                                                << todas.join('\n').toStdString();
    }
}

// Without a reader named, inspecionar throws Erro when it cannot tell how to read the file. The
// cases are an empty file, a 120-character first record, an all-blank record, and a file that
// several readers read.
TEST(InspecaoRetorno, RecusaQuandoNaoSabeDizer) {
    const retorno::DescritorLeitor& bradesco =
        *retorno::leitorCnab400("ex_importa_retorno_cobranca_bradesco");
    const struct {
        QByteArray arquivo;
        const char* trecho;
    } casos[] = {
        {QByteArray(), "O arquivo está vazio."},
        {QByteArray(120, 'x') + "\r\n", "O primeiro registro tem 120 caracteres"},
        {QByteArray(400, ' ') + "\r\n", "Não é possível dizer se o arquivo é remessa ou retorno"},
        {bytes(retornoDe(bradesco)), "que vários leitores leem (ex_importa_retorno_cobranca_bradesco"},
    };
    for (const auto& c : casos) {
        try {
            inspecao::inspecionar(c.arquivo);
            ADD_FAILURE() << c.trecho;
        } catch (const Erro& e) {
            EXPECT_TRUE(e.mensagem().contains(QString::fromUtf8(c.trecho))) << e.what();
        }
    }
}

// The page parses as XML (what a browser's strict parser needs of XHTML), control bytes included, and every
// byte of a record is an element titled with its field.
TEST(InspecaoRetorno, PaginaBemFormada) {
    const retorno::DescritorLeitor& d = *retorno::leitorCnab400("ex_importa_retorno_cobranca_bradesco");
    QStringList linhas = retornoDe(d);
    // The characters <, &, a quote and a 0x01 byte are put at 300 in record 2, so the page must
    // escape them.
    linhas[1] = colocar(linhas[1], 300, QStringLiteral("<&\"\x01"));
    const QString pagina = inspecao::comoHtml(inspecao::inspecionar(bytes(linhas), {.leitor = "bradesco"}));
    QXmlStreamReader xml(pagina);
    int bytesComCampo = 0;
    while (!xml.atEnd()) {
        xml.readNext();
        if (xml.isStartElement() && xml.name() == u"span" &&
            xml.attributes().value(QStringLiteral("title")).contains(u"VALOR_PAGO"))
            ++bytesComCampo;
    }
    EXPECT_FALSE(xml.hasError()) << xml.errorString().toStdString() << " linha " << xml.lineNumber();
    const retorno::Faixa pago = d.faixa(retorno::Coluna::VALOR_PAGO);
    // There is one titled span per byte of VALOR_PAGO in each detail, so a 13-wide field gives 26.
    EXPECT_EQ(bytesComCampo, 2 * (pago.ate - pago.de + 1)); // two details
}

// Opened in a headless browser when the machine has one: the page loads and its text is there.
TEST(InspecaoRetorno, PaginaNoNavegador) {
    QString navegador;
    // The first candidate found on PATH wins, and the test is skipped when none is found.
    for (const char* nome : {"chromium", "chromium-browser", "google-chrome", "firefox"})
        if (navegador.isEmpty()) navegador = QStandardPaths::findExecutable(QString::fromLatin1(nome));
    if (navegador.isEmpty()) GTEST_SKIP() << "nenhum navegador nesta máquina";
    QTemporaryDir pasta;
    const QString arquivo = pasta.filePath("inspecao.xhtml");
    QFile f(arquivo);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    const retorno::DescritorLeitor& d = *retorno::leitorCnab400("ex_importa_retorno_cobranca_bradesco");
    f.write(inspecao::comoHtml(inspecao::inspecionar(bytes(retornoDe(d)), {.leitor = "bradesco"})).toUtf8());
    f.close();
    QProcess p;
    const bool firefox = navegador.contains("firefox");
    // The last candidate only writes a screenshot, so only its exit code is checked. The others
    // dump the DOM to stdout, which must contain the page's text. The wait allows 120000 ms, that
    // is two minutes.
    p.start(navegador,
            firefox ? QStringList{"--headless", "--screenshot", pasta.filePath("tela.png"), arquivo}
                    : QStringList{"--headless", "--disable-gpu", "--no-sandbox", "--dump-dom", arquivo});
    ASSERT_TRUE(p.waitForFinished(120000));
    if (!firefox)
        EXPECT_TRUE(p.readAllStandardOutput().contains("Registro 2")) << p.readAllStandardError().constData();
    EXPECT_EQ(p.exitCode(), 0);
}

// The peers' real return files: whatever they hold, the inspection reads them or says why it cannot.
TEST(InspecaoRetorno, ArquivosReaisNaoDerrubam) {
    // Skipped when the folder is missing. Each file must either produce a non-empty table or be
    // refused with Erro, and at least one must be read.
    const QDir pasta(QStringLiteral("/work/shared/validation/files"));
    if (!pasta.exists()) GTEST_SKIP() << "sem a pasta de validação";
    int lidos = 0;
    for (const QString& nome : pasta.entryList(QDir::Files)) {
        QFile f(pasta.filePath(nome));
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        try {
            const inspecao::Inspecao i = inspecao::inspecionar(f.readAll());
            EXPECT_FALSE(inspecao::comoTabela(i).isEmpty());
            ++lidos;
        } catch (const Erro&) {
        }
    }
    EXPECT_GT(lidos, 0);
}

} // namespace
