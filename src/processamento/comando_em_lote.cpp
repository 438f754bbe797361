/*
 * Runs one statement template for many rows at once. The constructor reads the placeholder names
 * of the row template. adicionar stages each row's values in that order, and bind stages values
 * for the outer statement. executar cuts the staged rows into statements of power-of-two sizes,
 * renames each row's placeholders with a suffix for its position in that statement, and binds the
 * outer values to every statement. texto builds each statement text once and keeps it.
 */
#include "processamento/comando_em_lote.h"

#include "session/consulta.h"
#include "session/erros.h"

#include <QHash>
#include <QRegularExpression>

namespace cobranca::processamento {

namespace {

// A row's placeholder as row `i` names it.
QString nomeNaLinha(const QString& nome, int i) {
    // For example, "VALOR" in row 3 becomes "VALOR_3", the same name that texto writes into the
    // statement's text for that row.
    return nome + QLatin1Char('_') + QString::number(i);
}

} // namespace

ComandoEmLote::ComandoEmLote(Conexao& c, QString molde, QString linha)
    : c_(c), molde_(std::move(molde)), linha_(std::move(linha)), nomes_(Consulta::placeholders(linha_)) {}

void ComandoEmLote::adicionar(QVariantList valores) {
    // A row is refused before it is staged when its count differs, so executar can read valores[j]
    // for every name without a bounds check.
    if (valores.size() != nomes_.size())
        throw Erro(QStringLiteral("Linha com %1 valores para %2 parâmetros.")
                       .arg(valores.size())
                       .arg(nomes_.size()));
    linhas_.append(std::move(valores));
}

ComandoEmLote& ComandoEmLote::bind(const QString& nome, const QVariant& valor) {
    fixos_.append({nome, valor});
    return *this;
}

// The texts are few (one per power of two) and kept for the process, like the statements they name.
QString ComandoEmLote::texto(int linhas) {
    static QHash<QString, QString> textos;
    // The key holds both texts and the row count, so batches with different templates never share
    // a text.
    const QString chave = molde_ + QLatin1Char('\n') + linha_ + QLatin1Char('\n') + QString::number(linhas);
    auto it = textos.constFind(chave);
    if (it != textos.constEnd()) return *it;
    // Whole names only (a "::" cast is no placeholder).
    static const QRegularExpression marca(QStringLiteral("(?<!:):([A-Za-z_]\\w*)"));
    QStringList lista;
    for (int i = 0; i < linhas; ++i) {
        QString l = linha_;
        // The backreference keeps the name and adds the row's index: ":NOME" in row 2 becomes
        // ":NOME_2".
        l.replace(marca, QStringLiteral(":\\1_") + QString::number(i));
        lista << l;
    }
    QString sql = molde_;
    sql.replace(QStringLiteral("{LINHAS}"), lista.join(QStringLiteral(", ")));
    // insert returns an iterator to the stored copy, which is returned by value.
    return *textos.insert(chave, sql);
}

void ComandoEmLote::executar() {
    qsizetype feitas = 0;
    while (feitas < linhas_.size()) {
        int n = kMaximo;
        while (n > linhas_.size() - feitas) n /= 2;
        Consulta q(c_, texto(n));
        // Each statement is a new Consulta, so the outer values are bound again every time.
        for (const auto& [nome, valor] : fixos_) q.bind(nome, valor);
        for (int i = 0; i < n; ++i) {
            const QVariantList& valores = linhas_[feitas + i];
            for (int j = 0; j < nomes_.size(); ++j) q.bind(nomeNaLinha(nomes_[j], i), valores[j]);
        }
        q.exec();
        feitas += n;
    }
    // Reached only after every statement has run.
    linhas_.clear();
}

} // namespace cobranca::processamento
