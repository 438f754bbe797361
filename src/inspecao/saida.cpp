// The three ways a reading is shown: a terminal table, JSON for other programs, and a page a person opens
// in the browser, where each byte of a record tells its field on hover.
#include "inspecao/comum.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace cobranca::inspecao {

namespace {

// Heading shared by the terminal table and the page: file, layout, direction, bank and table, in
// that order.
QString cabecalho(const Inspecao& i) {
    return QStringLiteral("%1 — %2 %3, banco %4, tabela %5")
        .arg(i.arquivo, i.leiaute, i.sentido, i.banco, i.tabela);
}

// Record count plus the problem total in words: 0 gives "nenhum problema", 1 gives "1 problema", 3
// gives "3 problemas".
QString resumo(const Inspecao& i) {
    const int n = i.totalProblemas();
    return QStringLiteral("%1 registros, %2.")
        .arg(i.registros.size())
        .arg(n == 0   ? QStringLiteral("nenhum problema")
             : n == 1 ? QStringLiteral("1 problema")
                      : QStringLiteral("%1 problemas").arg(n));
}

// Always exactly largura characters: shorter text is padded with spaces, and longer text keeps
// largura-1 characters plus an ellipsis, so "abcdef" at width 4 becomes "abc…".
QString cortado(const QString& t, int largura) {
    return t.size() <= largura ? t.leftJustified(largura) : t.left(largura - 1) + u'…';
}

// A byte as it can stand in a page or a terminal: control characters by their pictures.
QChar visivel(QChar c) {
    // Characters 0x00–0x1F map to the Unicode control pictures U+2400–U+241F (a CR, 0x0D, becomes
    // U+240D), DEL becomes U+2421, and every other character is left as it is.
    return c.unicode() < 0x20 ? QChar(char16_t(0x2400 + c.unicode())) : c == u'\x7f' ? QChar(u'\x2421') : c;
}

QString visivel(const QString& t) {
    QString s = t;
    for (QChar& c : s) c = visivel(c);
    return s;
}

} // namespace

// A registro above 0 shows only the record with that number; 0 or less shows every record.
// File-level problems come first and the summary comes last.
QString comoTabela(const Inspecao& i, int registro) {
    QString s = cabecalho(i) + u'\n';
    for (const QString& p : i.problemasArquivo) s += QStringLiteral("  ! %1\n").arg(p);
    for (const RegistroLido& r : i.registros) {
        if (registro > 0 && r.numero != registro) continue;
        s += QStringLiteral("\nRegistro %1 — %2 (%3 caracteres)\n")
                 .arg(r.numero)
                 .arg(r.tipo)
                 .arg(r.texto.size());
        // The column header is written only when the record has fields, so a record without fields
        // shows just its heading, import lines and problems.
        if (!r.campos.empty())
            s += QStringLiteral("  %1 %2 %3 %4\n")
                     .arg(QStringLiteral("Posições").leftJustified(9),
                          QStringLiteral("Campo").leftJustified(30),
                          QStringLiteral("Bruto").leftJustified(32), QStringLiteral("Valor"));
        // The raw text is quoted before it is cut, so the 32 columns include both quotes and
        // leading or trailing spaces stay visible. The value column is never cut.
        for (const CampoLido& c : r.campos)
            s += QStringLiteral("  %1 %2 %3 %4\n")
                     .arg(faixa(c.de, c.ate).leftJustified(9), cortado(c.nome, 30),
                          cortado(u'"' + visivel(c.bruto) + u'"', 32), visivel(c.valor));
        for (const auto& [coluna, valor] : r.importacao)
            s += QStringLiteral("  importação: %1 = %2\n").arg(coluna, visivel(valor));
        for (const QString& p : r.problemas) s += QStringLiteral("  ! %1\n").arg(visivel(p));
    }
    return s + u'\n' + resumo(i) + u'\n';
}

// Raw and value texts go out as stored, without control pictures; the JSON writer escapes control
// characters instead. At the root, "problemas" is the total count, while each record carries its
// own list.
QByteArray comoJson(const Inspecao& i) {
    QJsonArray registros;
    for (const RegistroLido& r : i.registros) {
        QJsonArray campos;
        for (const CampoLido& c : r.campos)
            campos.append(QJsonObject{
                {"de", c.de}, {"ate", c.ate}, {"nome", c.nome}, {"bruto", c.bruto}, {"valor", c.valor}});
        QJsonObject o{{"numero", r.numero},
                      {"tipo", r.tipo},
                      {"campos", campos},
                      {"problemas", QJsonArray::fromStringList(r.problemas)}};
        // The "importacao" key appears only on records that have import columns.
        if (!r.importacao.empty()) {
            QJsonObject importacao;
            for (const auto& [coluna, valor] : r.importacao) importacao.insert(coluna, valor);
            o.insert("importacao", importacao);
        }
        registros.append(o);
    }
    const QJsonObject raiz{{"arquivo", i.arquivo},
                           {"leiaute", i.leiaute},
                           {"sentido", i.sentido},
                           {"banco", i.banco},
                           {"tabela", i.tabela},
                           {"problemas", i.totalProblemas()},
                           {"problemasArquivo", QJsonArray::fromStringList(i.problemasArquivo)},
                           {"registros", registros}};
    return QJsonDocument(raiz).toJson(QJsonDocument::Indented);
}

// Each text taken from the data goes through e(), which first swaps control characters for their
// pictures and then escapes it for HTML, so a stray "<" or CR cannot break the markup.
QString comoHtml(const Inspecao& i) {
    auto e = [](const QString& t) { return visivel(t).toHtmlEscaped(); };
    QString s =
        QStringLiteral(
            "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
            "<!DOCTYPE html>\n<html xmlns=\"http://www.w3.org/1999/xhtml\" lang=\"pt-BR\">\n<head>\n"
            "<meta charset=\"UTF-8\"/>\n<title>%1</title>\n<style>\n"
            "body{font-family:sans-serif;margin:1em}\n"
            ".bytes{font-family:monospace;white-space:pre;overflow-x:auto;padding:.3em;background:#f6f6f6}\n"
            ".bytes "
            "span:hover{background:#ffd54f}\n.c0{color:#1a237e}\n.c1{color:#2e7d32}\n.livre{color:#999}\n"
            ".problema{color:#b71c1c}\ntable{border-collapse:collapse;font-size:90%}\n"
            "td,th{border:1px solid #ddd;padding:0 "
            ".4em;text-align:left}\ntd.bruto{font-family:monospace;white-space:pre}\n"
            "</style>\n</head>\n<body>\n<h1>%1</h1>\n<p>%2</p>\n")
            .arg(e(cabecalho(i)), e(resumo(i)));
    for (const QString& p : i.problemasArquivo)
        s += QStringLiteral("<p class=\"problema\">%1</p>\n").arg(e(p));
    for (const RegistroLido& r : i.registros) {
        s += QStringLiteral("<h2 id=\"r%1\">Registro %1 — %2</h2>\n<div class=\"bytes\">")
                 .arg(r.numero)
                 .arg(e(r.tipo));
        // Every byte in its own element, titled with its field, so hovering any of them names it.
        std::vector<int> campoDe(r.texto.size(), -1);
        // Field positions are 1-based and inclusive, while campoDe is 0-based. Where fields
        // overlap, the later field wins, and positions past the end of the text are skipped.
        for (size_t k = 0; k < r.campos.size(); ++k)
            for (int p = r.campos[k].de; p <= r.campos[k].ate && p <= r.texto.size(); ++p)
                campoDe[p - 1] = int(k);
        for (qsizetype p = 0; p < r.texto.size(); ++p) {
            const int k = campoDe[p];
            const QString titulo =
                k < 0 ? QStringLiteral("posição %1: fora dos campos da tabela").arg(p + 1)
                      : QStringLiteral("posição %1: %2 (%3) = %4")
                            .arg(p + 1)
                            .arg(r.campos[k].nome, faixa(r.campos[k].de, r.campos[k].ate), r.campos[k].valor);
            // Fields alternate between the c0 and c1 classes by index parity, so neighbouring
            // fields get different colours. Bytes outside every field get the grey "livre" class.
            s += QStringLiteral("<span class=\"%1\" title=\"%2\">%3</span>")
                     .arg(k < 0 ? QStringLiteral("livre") : QStringLiteral("c%1").arg(k % 2), e(titulo),
                          e(QString(r.texto[p])));
        }
        s += QStringLiteral("</div>\n");
        for (const QString& p : r.problemas) s += QStringLiteral("<p class=\"problema\">%1</p>\n").arg(e(p));
        // The field table and the import table are each written only when they have rows.
        if (!r.campos.empty()) {
            s += QStringLiteral(
                "<table>\n<tr><th>Posições</th><th>Campo</th><th>Bruto</th><th>Valor</th></tr>\n");
            for (const CampoLido& c : r.campos)
                s += QStringLiteral("<tr><td>%1</td><td>%2</td><td class=\"bruto\">%3</td><td>%4</td></tr>\n")
                         .arg(faixa(c.de, c.ate), e(c.nome), e(c.bruto), e(c.valor));
            s += QStringLiteral("</table>\n");
        }
        if (!r.importacao.empty()) {
            s += QStringLiteral("<table>\n<tr><th>Importação</th><th>Valor</th></tr>\n");
            for (const auto& [coluna, valor] : r.importacao)
                s += QStringLiteral("<tr><td>%1</td><td>%2</td></tr>\n").arg(e(coluna), e(valor));
            s += QStringLiteral("</table>\n");
        }
    }
    return s + QStringLiteral("</body>\n</html>\n");
}

} // namespace cobranca::inspecao
