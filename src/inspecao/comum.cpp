/*
 * Reads fixed-width text records. The input is cut into Latin-1 lines that keep their terminators,
 * and fields are sliced by 1-based inclusive column ranges. lerCampo decodes a field as text,
 * number, money value or date, and apontar appends each problem found to its record as "Registro
 * N: …". Inspecao sums problems over the file and its records.
 */
#include "inspecao/comum.h"

#include <QLocale>
#include <algorithm>

namespace cobranca::inspecao {

int Inspecao::totalProblemas() const {
    qsizetype n = problemasArquivo.size();
    for (const RegistroLido& r : registros) n += r.problemas.size();
    return int(n);
}

// "a\r\nb" gives "a" ending in "\r\n" and "b" with an empty ending. A lone "\r" also ends a line.
// Empty input gives no lines, and a trailing terminator adds no empty last line.
std::vector<Linha> cortarLinhas(const QByteArray& conteudo) {
    std::vector<Linha> linhas;
    qsizetype inicio = 0;
    const qsizetype n = conteudo.size();
    while (inicio < n) {
        qsizetype i = inicio;
        while (i < n && conteudo[i] != '\n' && conteudo[i] != '\r') ++i;
        Linha l;
        l.texto = QString::fromLatin1(conteudo.constData() + inicio, i - inicio);
        if (i < n) {
            const qsizetype largura = (conteudo[i] == '\r' && i + 1 < n && conteudo[i + 1] == '\n') ? 2 : 1;
            l.fim = conteudo.mid(i, largura);
            i += largura;
        }
        linhas.push_back(std::move(l));
        inicio = i;
    }
    return linhas;
}

QString faixa(int de, int ate) {
    return QStringLiteral("%1–%2").arg(de).arg(ate);
}

QString amostra(QStringView bruto) {
    constexpr qsizetype kMostrados = 20;
    // At most 20 characters are shown in quotes; longer texts get "..." before the closing quote.
    if (bruto.size() <= kMostrados) return u'"' + bruto.toString() + u'"';
    return u'"' + bruto.first(kMostrados).toString() + QStringLiteral("...\"");
}

// Columns are 1-based and inclusive, and a range past the end is cut short. On a 6-character line,
// 5 to 8 gives columns 5 and 6; a start past the end gives an empty string.
QString bytesEm(const QString& linha, int de, int ate) {
    if (de > linha.size()) return {};
    return linha.mid(de - 1, std::min<qsizetype>(ate, linha.size()) - de + 1);
}

bool soDigitos(QStringView t) {
    return !t.isEmpty() && std::all_of(t.begin(), t.end(), [](QChar c) { return c >= u'0' && c <= u'9'; });
}

// True for an empty text as well.
bool emBrancoOuZeros(QStringView t) {
    return std::all_of(t.begin(), t.end(), [](QChar c) { return c == u' ' || c == u'0'; });
}

QString comoValor(QStringView digitos) {
    if (!soDigitos(digitos)) return digitos.trimmed().toString();
    // Only the last 18 digits are kept so the value fits in qint64. The last two digits are
    // centavos, so "000000012345" gives "123,45".
    const qint64 centavos = digitos.right(18).toLongLong();
    return QLocale(QLocale::Portuguese, QLocale::Brazil).toString(double(centavos) / 100.0, 'f', 2);
}

std::optional<QDate> lerData(QStringView t, FormatoData f) {
    if (!soDigitos(t)) return std::nullopt;
    QDate d;
    switch (f) {
    case FormatoData::DDMMAA:
        if (t.size() != 6) return std::nullopt;
        // Two-digit years as the readers take them: the window of the bank files, 2000–2099.
        d = QDate(2000 + t.sliced(4, 2).toInt(), t.sliced(2, 2).toInt(), t.sliced(0, 2).toInt());
        break;
    case FormatoData::DDMMAAAA:
        if (t.size() != 8) return std::nullopt;
        d = QDate(t.sliced(4, 4).toInt(), t.sliced(2, 2).toInt(), t.sliced(0, 2).toInt());
        break;
    case FormatoData::AAAAMMDD:
        if (t.size() != 8) return std::nullopt;
        d = QDate(t.sliced(0, 4).toInt(), t.sliced(4, 2).toInt(), t.sliced(6, 2).toInt());
        break;
    }
    // Impossible dates, such as month 13, yield nullopt.
    if (!d.isValid()) return std::nullopt;
    return d;
}

CampoLido lerCampo(RegistroLido& r, int de, int ate, const QString& nome, Natureza n, FormatoData formato) {
    CampoLido c{de, ate, nome, bytesEm(r.texto, de, ate), {}};
    const QStringView b = c.bruto;
    switch (n) {
    case Natureza::Texto:
        c.valor = b.trimmed().toString();
        break;
    case Natureza::Numero:
    case Natureza::Valor:
        if (!soDigitos(b)) {
            apontar(r,
                    QStringLiteral("campo %1 (%2) não é numérico: %3").arg(nome, faixa(de, ate), amostra(b)));
            c.valor = b.trimmed().toString();
        } else {
            // A plain number loses its leading zeros: "00042" gives "42".
            c.valor = n == Natureza::Valor ? comoValor(b) : QString::number(b.toString().toULongLong());
        }
        break;
    case Natureza::Data:
        // A blank field, empty or only zeros, is not a problem.
        if (emBrancoOuZeros(b)) {
            c.valor = QStringLiteral("sem data");
        } else if (auto d = lerData(b, formato);
                   d || (b.size() == 8 && (d = lerData(b, FormatoData::AAAAMMDD)))) {
            c.valor = d->toString(QStringLiteral("dd/MM/yyyy"));
        } else {
            apontar(r,
                    QStringLiteral("campo %1 (%2) não é uma data: %3").arg(nome, faixa(de, ate), amostra(b)));
            c.valor = b.trimmed().toString();
        }
        break;
    }
    return c;
}

void apontar(RegistroLido& r, const QString& texto) {
    r.problemas.append(QStringLiteral("Registro %1: %2").arg(r.numero).arg(texto));
}

} // namespace cobranca::inspecao
