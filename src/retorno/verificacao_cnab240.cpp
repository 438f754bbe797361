// Before a CNAB 240 return is staged: a return of the reader's bank, whole (every lot closed by its
// trailer and at least as long as the trailer says, no detail cut short), text and nothing else.
#include "retorno/arquivo_texto.h"
#include "retorno/conversoes.h"
#include "retorno/leitor_cnab240.h"
#include "text/campos.h"

#include <algorithm>

namespace cobranca::retorno {

namespace {

// The highest end position among the fields, or 0 for an empty list. This is the length a
// segment's detail must reach for every one of its fields to be read.
int ultimaPosicao(const std::vector<Campo>& campos) {
    int p = 0;
    for (const Campo& c : campos) p = std::max(p, c.ate);
    return p;
}

// Empty when the first line is a file header. That means record type "0" at position 8, not a
// remittance ("1" at 143), and of the given bank. Otherwise it returns the first of these that
// fails.
QString cabecalhoInvalido(int banco, const QString& cabecalho) {
    if (trecho(cabecalho, 8, 8) != u"0")
        return QStringLiteral(
                   "A primeira linha não é um cabeçalho de arquivo CNAB 240 (tipo de registro \"%1\" "
                   "na posição 8).")
            .arg(trechoBruto(cabecalho, 8, 8));
    if (trecho(cabecalho, 143, 143) == u"1")
        return QStringLiteral("O cabeçalho é de uma remessa (posição 143 \"1\"), não de um retorno.");
    const QString codigo = trechoBruto(cabecalho, 1, 3).toString();
    bool ok = false;
    // The code must be exactly three characters that parse to banco. "033" parses to 33, so
    // leading zeros are accepted.
    if (codigo.size() != 3 || codigo.toInt(&ok) != banco || !ok)
        return QStringLiteral("O cabeçalho é do banco \"%1\" (posições 1 a 3).").arg(codigo);
    return {};
}

} // namespace

// Reads the file once and returns the first reason stored by recusar, or empty when the file
// passes. Control characters and an empty file return at once instead. A lot with more records
// than its trailer counts is only a warning in avisos, when avisos is given.
QString motivoRecusaCnab240(int banco, const std::vector<Campo>& camposT, const std::vector<Campo>& camposU,
                            ArquivoTexto& arquivo, std::vector<std::pair<int, QString>>* avisos) {
    const int fimT = ultimaPosicao(camposT), fimU = ultimaPosicao(camposU);
    QString linha, recusa, bancoArquivo;
    int nLinha = 0;
    int inicioLote = 0, registrosLote = 0; // the open lot's header line and its records so far
    bool fim = false;
    // Keeps only the first reason, so the message names the earliest problem while reading still
    // goes on to the end.
    auto recusar = [&recusa](QString motivo) {
        if (recusa.isEmpty()) recusa = std::move(motivo);
    };
    while (arquivo.lerLinha(linha)) {
        ++nLinha;
        if (fim) // the end-of-file mark was not on the last line after all
            return QStringLiteral("A linha %1 tem caracteres de controle ou binários (posição 1).")
                .arg(nLinha - 1);
        for (qsizetype i = 0; i < linha.size(); ++i) {
            if (!caractereDeControle(linha[i])) continue;
            // A line made only of 0x1A is taken as the end-of-file mark. Any line after it turns
            // it into a refusal of the mark's own line.
            if (std::all_of(linha.begin(), linha.end(), [](QChar c) { return c == u'\x1A'; })) {
                fim = true;
                break;
            }
            return QStringLiteral("A linha %1 tem caracteres de controle ou binários (posição %2).")
                .arg(nLinha)
                .arg(i + 1);
        }
        if (fim) continue;
        // The header is checked only by cabecalhoInvalido. Its raw bank code becomes the one every
        // later line must repeat at positions 1 to 3.
        if (nLinha == 1) {
            bancoArquivo = trechoBruto(linha, 1, 3).toString();
            recusar(cabecalhoInvalido(banco, linha));
            continue;
        }
        if (aparar(linha).isEmpty()) continue;
        // Some banks cut the blanks at the end of a record, some add one: only text beyond 240 counts.
        if (linha.size() > 240 && !aparar(QStringView(linha).sliced(240)).isEmpty())
            recusar(QStringLiteral("A linha %1 tem %2 caracteres: um registro CNAB 240 tem 240.")
                        .arg(nLinha)
                        .arg(linha.size()));
        if (trechoBruto(linha, 1, 3) != QStringView(bancoArquivo))
            recusar(QStringLiteral("A linha %1 é do banco \"%2\" e o cabeçalho, do banco \"%3\".")
                        .arg(nLinha)
                        .arg(trechoBruto(linha, 1, 3), bancoArquivo));
        const QString registro = trecho(linha, 8, 8);
        // A lot header while a lot is open means the previous lot never met its trailer.
        if (registro == u"1") {
            if (inicioLote)
                recusar(QStringLiteral("O lote da linha %1 não tem trailer: o arquivo pode estar incompleto.")
                            .arg(inicioLote));
            inicioLote = nLinha;
            registrosLote = 0;
        }
        // Lot header, details and trailer are all counted. Header, four details and trailer give
        // 6, compared with the count the trailer gives at positions 18 to 23.
        if (registro == u"1" || registro == u"3" || registro == u"5") {
            if (!inicioLote)
                recusar(QStringLiteral("A linha %1 (registro \"%2\") está fora de um lote.")
                            .arg(nLinha)
                            .arg(registro));
            ++registrosLote;
        }
        if (registro == u"3") {
            const QString segmento = trecho(linha, 14, 14);
            // Segments other than T and U need no minimum length (0).
            const int ultima = segmento == u"T" ? fimT : segmento == u"U" ? fimU : 0;
            if (linha.size() < ultima)
                recusar(QStringLiteral("A linha %1 tem %2 caracteres e o segmento %3 vai até a posição %4: o "
                                       "arquivo pode estar incompleto.")
                            .arg(nLinha)
                            .arg(linha.size())
                            .arg(segmento)
                            .arg(ultima));
        }
        if (registro == u"5" && inicioLote) {
            // Fewer records than the trailer counts: some are missing. More: a bank that counts its lot
            // otherwise loses no title for it, and the import notes it.
            const double declarados = numero(trechoBruto(linha, 18, 23));
            if (declarados < registrosLote && avisos)
                avisos->emplace_back(nLinha,
                                     QStringLiteral("O trailer do lote conta %1 registros e o lote tem %2; "
                                                    "os títulos do lote foram lidos.")
                                         .arg(numeroComoTexto(declarados))
                                         .arg(registrosLote));
            if (declarados > registrosLote)
                recusar(QStringLiteral(
                            "O trailer do lote na linha %1 conta %2 registros e o lote tem %3: o arquivo "
                            "pode estar incompleto.")
                            .arg(nLinha)
                            .arg(numeroComoTexto(declarados))
                            .arg(registrosLote));
            // Closes the lot, so a later detail or trailer before a new lot header is refused as
            // outside a lot.
            inicioLote = 0;
        }
    }
    // With no lines there can be no stored reason, so this message is returned directly.
    if (nLinha == 0) return QStringLiteral("O arquivo está vazio.");
    // A lot still open at the end of the file lacks its trailer.
    if (inicioLote)
        recusar(QStringLiteral("O lote da linha %1 não tem trailer: o arquivo pode estar incompleto.")
                    .arg(inicioLote));
    return recusa;
}

} // namespace cobranca::retorno
