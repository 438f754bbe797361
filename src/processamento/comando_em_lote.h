#pragma once
// A statement run for many rows at once: a multi-row INSERT, or an UPDATE that reads its rows from a
// VALUES list. Each row binds its own values exactly as a statement of one row would, so what reaches the
// tables is what the line-by-line statements wrote.
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <utility>

namespace cobranca {
class Conexao;
}

namespace cobranca::processamento {

class ComandoEmLote {
public:
    // The largest number of rows in one statement.
    static constexpr int kMaximo = 128;

    // `molde`: the statement, with {LINHAS} where the rows' list goes. `linha`: one row, "(… :NOME …)",
    // its placeholders renamed for every row.
    ComandoEmLote(Conexao& c, QString molde, QString linha);

    // One row's values, in the order in which its placeholders first appear in `linha`.
    void adicionar(QVariantList valores);
    // A value of `molde` itself, the same for every statement.
    ComandoEmLote& bind(const QString& nome, const QVariant& valor);
    int linhas() const { return int(linhas_.size()); }

    // Runs the rows in statements of power-of-two sizes, so a connection prepares and keeps only a handful
    // of texts for it whatever the batches; the rows are gone afterwards.
    void executar();

private:
    QString texto(int linhas);

    Conexao& c_;
    QString molde_;
    QString linha_;
    QStringList nomes_;
    QList<QVariantList> linhas_;
    QList<std::pair<QString, QVariant>> fixos_;
};

} // namespace cobranca::processamento
