/*
 * Builds each row's bill observation through the writers' services and wraps text into record
 * lines. Failed look-ups are collected in memo slot 3 (title numbers) and slot 2 (first error).
 * observacaoDaLinha runs per row and records any failure. avisarFalhasObservacao must run after
 * every row, at the trailer, to list them all.
 */
#include "remessa/observacao_boleto.h"

#include "text/dialogs.h"

namespace cobranca::remessa {

namespace {

// Where a job keeps what failed: the titles, and the first error the database gave.
constexpr size_t kTitulosSemObservacao = 3;
constexpr size_t kPrimeiraFalha = 2;

} // namespace

QString observacaoDaLinha(Contexto& c, qint64 banco) {
    // The job carries amounts in cents; the sentence shows reais.
    const double abatimento = c.numero("VALOR_ABATIMENTO") / 100.0;
    ServicosRemessa::Observacao o = c.servicos().observacaoBoleto(banco, c.inteiro("CHAVE"), abatimento);
    if (!o.falha.isEmpty()) registrarFalhaMensagem(c, o.falha);
    return o.texto;
}

void registrarFalhaMensagem(Contexto& c, const QString& falha) {
    QString& titulos = c.memo[kTitulosSemObservacao];
    // Only the first failure's error is kept; later ones just extend the list, as "12, 34".
    if (titulos.isEmpty())
        c.memo[kPrimeiraFalha] = falha;
    else
        titulos += QStringLiteral(", ");
    titulos += c.texto("NUMERO_TITULO").trimmed();
}

QStringList quebrarLinhas(QStringView texto, int largura) {
    QString t = texto.toString();
    // \r\n is replaced first so it counts as one break, not two.
    t.replace(QStringLiteral("\r\n"), QStringLiteral("\n")).replace(u'\r', u'\n');
    QStringList linhas;
    for (QStringView paragrafo : QStringView(t).split(u'\n')) {
        QString linha;
        for (QStringView palavra : paragrafo.split(u' ', Qt::SkipEmptyParts)) {
            // The 1 is the joining blank: at width 10, "abcd" and "efgh" need 4 + 1 + 4 = 9 and
            // share a line.
            if (!linha.isEmpty() && linha.size() + 1 + palavra.size() <= largura) {
                linha += u' ';
                linha += palavra;
                continue;
            }
            if (!linha.isEmpty()) linhas.append(linha);
            // At width 5, "abcdefghijk" gives "abcde" and "fghij", and "k" starts the next line.
            while (palavra.size() > largura) {
                linhas.append(palavra.first(largura).toString());
                palavra = palavra.sliced(largura);
            }
            linha = palavra.toString();
        }
        // Appended even when empty, so a blank paragraph keeps a blank line.
        linhas.append(linha);
    }
    return linhas;
}

void avisarFalhasObservacao(Contexto& c) {
    const QString& titulos = c.memo[kTitulosSemObservacao];
    // With no failure recorded, no message is shown.
    if (titulos.isEmpty()) return;
    c.mensagem(QStringLiteral("Não foi possível montar por completo a mensagem do boleto dos títulos: %1.\r"
                              "%2\r"
                              "O arquivo foi gerado com as mensagens incompletas; confira-as antes de "
                              "enviá-lo ao banco.")
                   .arg(titulos, c.memo[kPrimeiraFalha]),
               alerta);
}

} // namespace cobranca::remessa
