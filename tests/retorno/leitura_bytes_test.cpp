// The import reads a return as the file's bytes, without decoding whole lines: the bytes give every reader
// the values the decoded text gives, and the file reader cuts the same lines either way.
#include "retorno/arquivo_texto.h"
#include "retorno/conversoes.h"
#include "retorno/leitor_cnab400.h"
#include "text/windows1252.h"

#include <QDir>
#include <QFile>
#include <QLocale>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <random>

using namespace cobranca;
using namespace cobranca::retorno;

namespace {

QString numeroExato(double v) {
    return QString::number(v, 'g', 17);
}

QString opcional(const std::optional<double>& v) {
    return v ? numeroExato(*v) : QStringLiteral("-");
}

QString opcional(const std::optional<QDate>& v) {
    return v ? v->toString(Qt::ISODate) : QStringLiteral("-");
}

// A null text is staged as NULL, an empty one as ''.
QString texto(const QString& t) {
    return t.isNull() ? QStringLiteral("<null>") : t;
}

// Every value of a line, one per line of text, so that a difference shows where it is.
QString descrever(TipoLinha tipo, const EstadoLeitura& e, const LinhaDetalhe& l) {
    QStringList r{QString::number(int(tipo)), texto(e.dataCabecalho)};
    if (tipo != TipoLinha::Detalhe) return r.join(u'\n');
    for (const QString* t : {&l.seuNumero, &l.nossoNumero, &l.nossoNumeroAlternativo, &l.identificacao,
                             &l.identificadorFactoring, &l.textoMovimento, &l.textoCredito, &l.motivo})
        r << texto(*t);
    for (double v :
         {l.chaveTitulo, l.chaveConta, l.numeroConta, l.ocorrencia, l.despesa, l.desconto, l.pago, l.linha})
        r << numeroExato(v);
    r << opcional(l.tipoCobranca1) << opcional(l.tipoCobranca2) << opcional(l.carteira);
    r << opcional(l.movimento) << opcional(l.credito);
    for (const auto& [coluna, valor] : l.outras)
        r << QStringLiteral("%1=%2:%3")
                 .arg(QLatin1String(coluna), QLatin1String(valor.typeName()), texto(valor.toString()));
    r << l.problemas;
    return r.join(u'\n');
}

// Reads the lines with the reader both ways, carrying each way's state from line to line.
void compararLeitura(const DescritorLeitor& d, const std::vector<QByteArray>& linhas) {
    EstadoLeitura porTexto, porBytes;
    LinhaDetalhe texto, bytes;
    for (const QByteArray& linha : linhas) {
        const TipoLinha t = interpretarLinha(d, deWindows1252(linha), porTexto, texto, 2025);
        const TipoLinha b = interpretarLinha(d, QByteArrayView(linha), porBytes, bytes, 2025);
        ASSERT_EQ(descrever(t, porTexto, texto).toStdString(), descrever(b, porBytes, bytes).toStdString())
            << qPrintable(d.exportacao) << "\n"
            << linha.constData();
    }
}

// Lines of every sort: headers, details of each of the reader's record types and others, mostly digits
// and blanks (the fields' own content) with signs, separators, letters, controls and bytes above 0x7F
// mixed in, of every length around a record's.
std::vector<QByteArray> linhasSorteadas(const DescritorLeitor& d, int quantas) {
    std::mt19937 sorte(20250317);
    const QByteArray outros("+-,.EeAZ\t\x01\xc3\x80\x81\x9d\xff", 16);
    auto byte = [&]() -> char {
        const int r = int(sorte() % 100);
        if (r < 60) return char('0' + sorte() % 10);
        if (r < 80) return ' ';
        return outros[sorte() % outros.size()];
    };
    const int larguras[] = {400, 400, 400, 444, 240, 120, 2, 1, 0, 399, 401};
    std::vector<QByteArray> linhas;
    for (int i = 0; i < quantas; ++i) {
        const int largura = larguras[sorte() % std::size(larguras)];
        QByteArray l(largura, ' ');
        for (char& c : l) c = byte();
        // A field of plain digits, as most are, now and then all zeros or all blanks.
        for (qsizetype j = 0; j < l.size(); j += 1 + sorte() % 30) {
            const int tipo = int(sorte() % 4);
            for (qsizetype k = j; k < std::min<qsizetype>(l.size(), j + 1 + sorte() % 20); ++k)
                l[k] = tipo == 0 ? '0' : tipo == 1 ? ' ' : char('0' + sorte() % 10);
        }
        if (!l.isEmpty()) {
            const int inicio = int(sorte() % 4);
            if (inicio == 0 && l.size() >= 2) l.replace(0, 2, "02");
            if (inicio >= 2 && !d.tiposDetalhe.isEmpty())
                l[0] =
                    paraByteWindows1252(d.tiposDetalhe[qsizetype(sorte() % d.tiposDetalhe.size())].unicode());
        }
        linhas.push_back(l);
    }
    return linhas;
}

TEST(LeituraEmBytes, CadaLeitorLeOsMesmosValoresDosBytesEDoTexto) {
    const QLocale antes;
    QLocale::setDefault(QLocale(QLocale::Portuguese, QLocale::Brazil));
    for (const DescritorLeitor& d : leitoresCnab400()) {
        SCOPED_TRACE(qPrintable(d.exportacao));
        compararLeitura(d, linhasSorteadas(d, 2000));
        if (HasFatalFailure()) break;
    }
    QLocale::setDefault(antes);
}

// The bank files of the shared corpus (skipped when it is not there), through every reader.
TEST(LeituraEmBytes, ArquivosDeOutrosProgramas) {
    QDir pasta(qEnvironmentVariable("COBRANCA_VALIDACAO", "/work/shared/validation"));
    if (!pasta.cd("files")) GTEST_SKIP() << "sem a pasta de validação";
    for (const QString& nome : pasta.entryList(QDir::Files, QDir::Name)) {
        QFile f(pasta.filePath(nome));
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        ArquivoTexto arquivo(f.readAll());
        std::vector<QByteArray> linhas;
        QByteArrayView linha;
        while (arquivo.lerLinha(linha)) linhas.push_back(linha.toByteArray());
        for (const DescritorLeitor& d : leitoresCnab400()) compararLeitura(d, linhas);
    }
}

// Numbers read in place from bytes: the same as from the text, whatever the field holds. Up to eighteen
// digits they are accumulated directly, past that the full conversion reads them.
TEST(LeituraEmBytes, NumerosDinheiroEDatas) {
    const QLocale antes;
    QLocale::setDefault(QLocale(QLocale::Portuguese, QLocale::Brazil));
    const char* casos[] = {
        "000000000012345",
        "",
        "   ",
        " 42 ",
        "\t9\x01",
        "12 34",
        "-7",
        "+0000000000100",
        "1,5",
        "1.234",
        "1E3",
        "0A",
        "\xc3\x31",
        "999999999999999",
        "9999999999999999",
        "123456789012345678",
        "999999999999999999",
        "9007199254740993",
        "1234567890123456789",
        "99999999999999999999",
        "0000000000000000000012",
        "150324",
        "1503 4",
        "000000",
        "00000000",
        "15032024",
        "31022024",
        "310299",
        "AB0324",
    };
    for (const char* c : casos) {
        const QByteArrayView bytes(c);
        const QString texto = deWindows1252(bytes);
        EXPECT_EQ(numero(bytes), numero(texto)) << c;
        EXPECT_EQ(dinheiro(bytes), dinheiro(texto)) << c;
        EXPECT_EQ(dataDDMMAA(bytes, 2025), dataDDMMAA(texto, 2025)) << c;
        EXPECT_EQ(dataDDMMAAAA(bytes), dataDDMMAAAA(texto)) << c;
        EXPECT_EQ(semData(bytes), semData(texto)) << c;
        EXPECT_EQ(trecho(bytes, 2, 9), trecho(texto, 2, 9)) << c;
    }
    // Eighteen digits read directly round as the full conversion rounds them.
    EXPECT_EQ(numero(QByteArrayView("9007199254740993")), 9007199254740992.0);
    EXPECT_EQ(numero(QByteArrayView("123456789012345678")), 123456789012345678.0);
    QLocale::setDefault(antes);
}

// The check before an import finds a control character by the file's bytes: each byte is one when the
// character it decodes to is one, wherever it stands in the line.
TEST(LeituraEmBytes, CaracteresDeControleByteAByte) {
    const DescritorLeitor& d = *leitorCnab400(QStringLiteral("ex_importa_retorno_cobranca_bradesco"));
    QByteArray cabecalho(400, ' ');
    cabecalho.replace(0, 9, "02RETORNO");
    cabecalho.replace(76, 3, "237");
    for (int byte = 0; byte < 256; ++byte) {
        if (byte == '\r' || byte == '\n') continue;
        const QChar caractere = deWindows1252(QByteArray(1, char(byte))).at(0);
        const bool controle =
            caractere.unicode() < 0x20 || (caractere.unicode() >= 0x7F && caractere.unicode() <= 0x9F);
        for (int posicao : {2, 8, 9, 16, 17, 395, 400}) {
            QByteArray detalhe(400, '0');
            detalhe[0] = '1';
            detalhe[posicao - 1] = char(byte);
            ArquivoTexto arquivo(cabecalho + "\r\n" + detalhe + "\r\n");
            const QString esperado =
                controle ? QStringLiteral("A linha 2 tem caracteres de controle ou binários (posição %1).")
                               .arg(posicao)
                         : QString();
            EXPECT_EQ(motivoRecusa(d, arquivo), esperado) << byte << " " << posicao;
        }
    }
}

// The lines of a file as the banks end them (CR LF, LF or CR; the last end optional), each cut at the
// widest column.
QStringList linhasDe(const QByteArray& bytes) {
    QStringList linhas;
    QByteArray atual;
    for (qsizetype i = 0; i < bytes.size(); ++i) {
        const char c = bytes[i];
        if (c != '\r' && c != '\n') {
            atual += c;
            continue;
        }
        linhas << deWindows1252(atual.left(ArquivoTexto::kLarguraMaxima));
        atual.clear();
        if (c == '\r' && i + 1 < bytes.size() && bytes[i + 1] == '\n') ++i;
    }
    if (!atual.isEmpty()) linhas << deWindows1252(atual.left(ArquivoTexto::kLarguraMaxima));
    return linhas;
}

// The file reader hands out the lines as views of the bytes, as decoded text, from a file read block by
// block (a line end split between blocks, lines longer than a block) and from bytes in memory.
TEST(LeituraEmBytes, ArquivoTextoCortaAsMesmasLinhas) {
    QByteArray grande(65535, 'z');
    grande += "\r\nw\r";
    grande += QByteArray(70000, 'y');
    grande += "\n\n";
    grande += QByteArray(3000, 'x');
    grande += "\r";
    grande += QByteArray(131072 - grande.size() - 1, 'v');
    grande += "\r\n";
    const QByteArray casos[] = {
        "A\r\nB\r\n", "A\nB", "A\rB\r", "A\r\n\r\nB", "\n", "", "\r\n\n", "\xc3\x80\r\n", grande,
    };
    QTemporaryDir pasta;
    int n = 0;
    for (const QByteArray& bytes : casos) {
        const QStringList esperadas = linhasDe(bytes);
        const QString caminho = pasta.filePath(QString::number(++n));
        QFile f(caminho);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
        f.close();
        ArquivoTexto doArquivo(caminho), naMemoria(bytes), decodificado(caminho);
        for (ArquivoTexto* a : {&doArquivo, &naMemoria}) {
            EXPECT_EQ(a->contarLinhas(), esperadas.size()) << n;
            QStringList lidas;
            QByteArrayView linha;
            while (a->lerLinha(linha)) lidas << deWindows1252(linha);
            EXPECT_EQ(lidas, esperadas) << n;
        }
        QStringList lidas;
        QString linha;
        while (decodificado.lerLinha(linha)) lidas << linha;
        EXPECT_EQ(lidas, esperadas) << n;
    }
}

} // namespace
