#include "components/planilha_xls.h"

#include "session/erros.h"

#include <QDate>
#include <QDateTime>
#include <QFile>
#include <QHash>
#include <QSaveFile>
#include <cstring>

namespace cobranca {

namespace {

// Record identifiers of the BIFF8 stream.
enum Registro : quint16 {
    rBOF = 0x0809,
    rEOF = 0x000A,
    rCODEPAGE = 0x0042,
    rWINDOW1 = 0x003D,
    rFONT = 0x0031,
    rXF = 0x00E0,
    rSTYLE = 0x0293,
    rBOUNDSHEET = 0x0085,
    rSST = 0x00FC,
    rCONTINUE = 0x003C,
    rEXTSST = 0x00FF,
    rDIMENSIONS = 0x0200,
    rWINDOW2 = 0x023E,
    rLABELSST = 0x00FD,
    rNUMBER = 0x0203,
};

// The largest record body the format allows; longer data continues in CONTINUE records.
constexpr int MaxCorpo = 8224;

// Cell formats (indices into the XF records written below): 15 style records come first, as the
// format requires, then the general cell format and the two date formats.
constexpr quint16 xfGeral = 15;
constexpr quint16 xfData = 16;
constexpr quint16 xfDataHora = 17;

class Bytes {
public:
    QByteArray b;
    void u8(quint8 v) { b.append(char(v)); }
    void u16(quint16 v) {
        u8(v & 0xFF);
        u8(v >> 8);
    }
    void u32(quint32 v) {
        u16(v & 0xFFFF);
        u16(v >> 16);
    }
    void f64(double v) {
        quint64 x;
        std::memcpy(&x, &v, 8);
        u32(quint32(x & 0xFFFFFFFFu));
        u32(quint32(x >> 32));
    }
    void utf16(const QString& s) {
        for (QChar c : s) u16(c.unicode());
    }
    void registro(quint16 id, const QByteArray& corpo) {
        u16(id);
        u16(quint16(corpo.size()));
        b.append(corpo);
    }
};

QByteArray bof(quint16 tipo) {
    Bytes c;
    c.u16(0x0600); // BIFF8
    c.u16(tipo);   // 0x0005 workbook globals, 0x0010 worksheet
    c.u16(0x0DBB);
    c.u16(0x07CC);
    c.u32(0);
    c.u32(0x00000006);
    return c.b;
}

QByteArray fonte() {
    Bytes c;
    c.u16(200);    // 10 points, in twentieths
    c.u16(0);      // no italic, strike-out …
    c.u16(0x7FFF); // automatic colour
    c.u16(400);    // normal weight
    c.u16(0);
    c.u8(0);
    c.u8(0);
    c.u8(0);
    c.u8(0);
    const QString nome = QStringLiteral("Arial");
    c.u8(quint8(nome.size()));
    c.u8(0x01);
    c.utf16(nome);
    return c.b;
}

QByteArray xf(bool estilo, quint16 formato) {
    Bytes c;
    c.u16(0);                         // font 0
    c.u16(formato);                   // built-in number format
    c.u16(estilo ? 0xFFF5 : 0x0001);  // locked; a style record has no parent
    c.u8(0x20);                       // general horizontal, bottom vertical alignment
    c.u8(0);                          // no rotation
    c.u16(formato ? 0x0400 : 0x0000); // the number format is the cell's own
    c.u32(0);                         // no borders
    c.u32(0);
    c.u16(0x20C0); // automatic pattern colours
    return c.b;
}

// Excel day numbers count from 30 December 1899.
double diaExcel(const QDateTime& d) {
    const qint64 dias = QDate(1899, 12, 30).daysTo(d.date());
    return double(dias) + d.time().msecsSinceStartOfDay() / 86400000.0;
}

// The shared string table, split into CONTINUE records where it outgrows one record. A string whose
// characters are split repeats its option byte at the start of the continuation, as the format asks.
struct TabelaTextos {
    QList<QString> textos;
    QHash<QString, quint32> indice;

    quint32 indiceDe(const QString& s) {
        auto it = indice.constFind(s);
        if (it != indice.constEnd()) return *it;
        const quint32 i = quint32(textos.size());
        textos.append(s);
        indice.insert(s, i);
        return i;
    }

    // Writes SST (+ CONTINUE) and EXTSST to `saida`, whose size is the stream position of the next byte.
    void escrever(Bytes& saida, quint32 referencias) const {
        struct Marca {
            quint32 posicao;
            quint16 noRegistro;
        };
        QList<Marca> marcas;
        const int porBalde = qMax(8, int(textos.size() / 128) + 1);

        QList<QByteArray> corpos;
        Bytes atual;
        atual.u32(referencias);
        atual.u32(quint32(textos.size()));
        qint64 inicioRegistro = saida.b.size(); // position of the current record's header
        auto fechar = [&] {
            corpos.append(atual.b);
            inicioRegistro += 4 + atual.b.size();
            atual.b.clear();
        };
        for (qsizetype i = 0; i < textos.size(); ++i) {
            const QString& s = textos[i];
            // The length and option byte never split from the first character.
            if (atual.b.size() + 3 + 2 > MaxCorpo) fechar();
            if (i % porBalde == 0)
                marcas.append({quint32(inicioRegistro + 4 + atual.b.size()), quint16(4 + atual.b.size())});
            atual.u16(quint16(s.size()));
            atual.u8(0x01);
            qsizetype feito = 0;
            while (feito < s.size()) {
                const qsizetype cabe = (MaxCorpo - atual.b.size()) / 2;
                if (cabe <= 0) {
                    fechar();
                    atual.u8(0x01);
                    continue;
                }
                const qsizetype n = qMin(cabe, s.size() - feito);
                atual.utf16(s.mid(feito, n));
                feito += n;
            }
        }
        corpos.append(atual.b);
        for (qsizetype i = 0; i < corpos.size(); ++i) saida.registro(i == 0 ? rSST : rCONTINUE, corpos[i]);

        Bytes ext;
        ext.u16(quint16(porBalde));
        for (const Marca& m : marcas) {
            ext.u32(m.posicao);
            ext.u16(m.noRegistro);
            ext.u16(0);
        }
        saida.registro(rEXTSST, ext.b);
    }
};

// The compound document around the stream: header, stream sectors, one directory sector, the
// allocation table and, for streams past about 7 MB, its extension sectors.
QByteArray documentoComposto(QByteArray fluxo) {
    constexpr quint32 Setor = 512;
    constexpr quint32 FimCadeia = 0xFFFFFFFE, Livre = 0xFFFFFFFF, SetorFat = 0xFFFFFFFD,
                      SetorDifat = 0xFFFFFFFC;
    // Streams under 4096 bytes would belong in the mini stream; padding keeps one layout for all.
    if (fluxo.size() < 4096) fluxo.append(QByteArray(4096 - fluxo.size(), '\0'));
    const quint32 tamanho = quint32(fluxo.size());
    const quint32 setoresFluxo = (tamanho + Setor - 1) / Setor;
    fluxo.append(QByteArray(setoresFluxo * Setor - tamanho, '\0'));

    quint32 fat = 1, difat = 0;
    for (;;) {
        const quint32 total = setoresFluxo + 1 + fat + difat;
        const quint32 f = (total + 127) / 128;
        const quint32 d = f > 109 ? (f - 109 + 126) / 127 : 0;
        if (f == fat && d == difat) break;
        fat = f;
        difat = d;
    }
    const quint32 setorDiretorio = setoresFluxo;
    const quint32 primeiroFat = setorDiretorio + 1;
    const quint32 primeiroDifat = primeiroFat + fat;

    QList<quint32> tabela(fat * 128, Livre);
    for (quint32 i = 0; i < setoresFluxo; ++i) tabela[i] = i + 1 < setoresFluxo ? i + 1 : FimCadeia;
    tabela[setorDiretorio] = FimCadeia;
    for (quint32 i = 0; i < fat; ++i) tabela[primeiroFat + i] = SetorFat;
    for (quint32 i = 0; i < difat; ++i) tabela[primeiroDifat + i] = SetorDifat;

    Bytes cab;
    cab.b.append("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8);
    cab.b.append(QByteArray(16, '\0'));
    cab.u16(0x003E);
    cab.u16(0x0003);
    cab.u16(0xFFFE);
    cab.u16(9); // 512-byte sectors
    cab.u16(6); // 64-byte mini sectors
    cab.b.append(QByteArray(6, '\0'));
    cab.u32(0);
    cab.u32(fat);
    cab.u32(setorDiretorio);
    cab.u32(0);
    cab.u32(4096);
    cab.u32(FimCadeia); // no mini allocation table
    cab.u32(0);
    cab.u32(difat ? primeiroDifat : FimCadeia);
    cab.u32(difat);
    for (quint32 i = 0; i < 109; ++i) cab.u32(i < fat ? primeiroFat + i : Livre);

    auto entrada = [](Bytes& d, const QString& nome, quint8 tipo, quint32 filho, quint32 inicio,
                      quint32 tam) {
        const qsizetype antes = d.b.size();
        d.utf16(nome);
        d.b.append(QByteArray(64 - nome.size() * 2, '\0'));
        d.u16(nome.isEmpty() ? 0 : quint16((nome.size() + 1) * 2));
        d.u8(tipo);
        d.u8(1); // black
        d.u32(0xFFFFFFFF);
        d.u32(0xFFFFFFFF);
        d.u32(filho);
        d.b.append(QByteArray(16 + 4 + 16, '\0'));
        d.u32(inicio);
        d.u32(tam);
        d.u32(0);
        Q_ASSERT(d.b.size() - antes == 128);
    };
    Bytes dir;
    entrada(dir, QStringLiteral("Root Entry"), 5, 1, FimCadeia, 0);
    entrada(dir, QStringLiteral("Workbook"), 2, 0xFFFFFFFF, 0, tamanho);
    entrada(dir, QString(), 0, 0xFFFFFFFF, 0, 0);
    entrada(dir, QString(), 0, 0xFFFFFFFF, 0, 0);

    Bytes resto;
    for (quint32 v : tabela) resto.u32(v);
    for (quint32 i = 0; i < difat; ++i) {
        for (quint32 j = 0; j < 127; ++j) {
            const quint32 k = 109 + i * 127 + j;
            resto.u32(k < fat ? primeiroFat + k : Livre);
        }
        resto.u32(i + 1 < difat ? primeiroDifat + i + 1 : FimCadeia);
    }
    return cab.b + fluxo + dir.b + resto.b;
}

} // namespace

PlanilhaXls::PlanilhaXls(QString nomeAba) : nomeAba_(std::move(nomeAba)) {
    // Sheet names are at most 31 characters and exclude a few characters.
    static const QString proibidos = QStringLiteral("[]:*?/\\");
    for (QChar& c : nomeAba_)
        if (proibidos.contains(c)) c = '_';
    nomeAba_ = nomeAba_.left(31);
    if (nomeAba_.isEmpty()) nomeAba_ = QStringLiteral("Plan1");
}

void PlanilhaXls::adicionarLinha(const QList<QVariant>& celulas) {
    if (linhas_.size() >= MaxLinhas)
        throw Erro(QStringLiteral("O formato xls aceita no máximo %1 linhas.").arg(MaxLinhas));
    if (celulas.size() > MaxColunas)
        throw Erro(QStringLiteral("O formato xls aceita no máximo %1 colunas.").arg(MaxColunas));
    linhas_.append(celulas);
}

QByteArray PlanilhaXls::bytes() const {
    // Cells first, so the string table knows every text.
    TabelaTextos sst;
    quint32 referencias = 0;
    Bytes celulas;
    int maxColuna = 0;
    for (qsizetype r = 0; r < linhas_.size(); ++r) {
        const QList<QVariant>& linha = linhas_[r];
        for (qsizetype c = 0; c < linha.size(); ++c) {
            const QVariant& v = linha[c];
            if (v.isNull() || !v.isValid()) continue;
            maxColuna = qMax(maxColuna, int(c) + 1);
            Bytes corpo;
            corpo.u16(quint16(r));
            corpo.u16(quint16(c));
            switch (v.typeId()) {
            case QMetaType::Int:
            case QMetaType::UInt:
            case QMetaType::LongLong:
            case QMetaType::ULongLong:
            case QMetaType::Double:
            case QMetaType::Float:
            case QMetaType::Short:
            case QMetaType::UShort:
                corpo.u16(xfGeral);
                corpo.f64(v.toDouble());
                celulas.registro(rNUMBER, corpo.b);
                continue;
            case QMetaType::QDate:
                corpo.u16(xfData);
                corpo.f64(diaExcel(v.toDate().startOfDay()));
                celulas.registro(rNUMBER, corpo.b);
                continue;
            case QMetaType::QDateTime:
                corpo.u16(xfDataHora);
                corpo.f64(diaExcel(v.toDateTime()));
                celulas.registro(rNUMBER, corpo.b);
                continue;
            default:
                break;
            }
            const QString texto = v.toString().left(MaxCaracteres);
            corpo.u16(xfGeral);
            corpo.u32(sst.indiceDe(texto));
            ++referencias;
            celulas.registro(rLABELSST, corpo.b);
        }
    }

    Bytes g;
    g.registro(rBOF, bof(0x0005));
    {
        Bytes c;
        c.u16(1200); // texts are UTF-16
        g.registro(rCODEPAGE, c.b);
    }
    {
        Bytes c;
        c.u16(0);
        c.u16(0);
        c.u16(0x3A5C);
        c.u16(0x23BE);
        c.u16(0x0038);
        c.u16(0);
        c.u16(0);
        c.u16(1);
        c.u16(0x0258);
        g.registro(rWINDOW1, c.b);
    }
    for (int i = 0; i < 4; ++i) g.registro(rFONT, fonte());
    for (int i = 0; i < 15; ++i) g.registro(rXF, xf(true, 0));
    g.registro(rXF, xf(false, 0));
    g.registro(rXF, xf(false, 14)); // the system's short date
    g.registro(rXF, xf(false, 22)); // short date and time
    {
        Bytes c;
        c.u16(0x8000); // built-in style on XF 0
        c.u8(0);       // "Normal"
        c.u8(0xFF);
        g.registro(rSTYLE, c.b);
    }
    const qsizetype posPosicaoAba = g.b.size() + 4;
    {
        Bytes c;
        c.u32(0); // filled in below
        c.u8(0);
        c.u8(0);
        c.u8(quint8(nomeAba_.size()));
        c.u8(0x01);
        c.utf16(nomeAba_);
        g.registro(rBOUNDSHEET, c.b);
    }
    sst.escrever(g, referencias);
    g.registro(rEOF, {});

    const quint32 inicioAba = quint32(g.b.size());
    for (int i = 0; i < 4; ++i) g.b[posPosicaoAba + i] = char((inicioAba >> (8 * i)) & 0xFF);

    g.registro(rBOF, bof(0x0010));
    {
        Bytes c;
        c.u32(0);
        c.u32(quint32(linhas_.size()));
        c.u16(0);
        c.u16(quint16(maxColuna));
        c.u16(0);
        g.registro(rDIMENSIONS, c.b);
    }
    g.b.append(celulas.b);
    {
        Bytes c;
        c.u16(0x06B6); // grid lines, headings, zeros, selected sheet
        c.u16(0);
        c.u16(0);
        c.u16(0x40);
        c.u16(0);
        c.u16(0);
        c.u16(0);
        c.u32(0);
        g.registro(rWINDOW2, c.b);
    }
    g.registro(rEOF, {});
    return documentoComposto(g.b);
}

void PlanilhaXls::gravar(const QString& caminho) const {
    QSaveFile f(caminho);
    if (!f.open(QIODevice::WriteOnly) || f.write(bytes()) < 0 || !f.commit())
        throw Erro(QStringLiteral("Não foi possível gravar o arquivo %1: %2").arg(caminho, f.errorString()));
}

} // namespace cobranca
