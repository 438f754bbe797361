#pragma once
// A statement run for many rows at once: a multi-row INSERT, or an UPDATE that reads its rows from a
// VALUES list. Each row binds its own values exactly as a statement of one row would, so what reaches the
// tables is what one statement per row would have written.
#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>

namespace cobranca {

class Conexao;

class ComandoEmLote {
public:
    // The largest number of rows in one statement, and of marks: SQLite's work to compile a statement
    // grows with the square of its marks, so rows of many columns go fewer at a time.
    static constexpr int kMaximo = 128;
    static constexpr int kMarcas = 4096;

    // `molde`: the statement, with {LINHAS} where the rows' list goes. `linha`: one row, "(… :NOME …)".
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
    // A statement for some number of rows, written with `?` marks, and what each mark takes: a row's
    // value (row, index in the row) or, with row -1, a value of the molde (index in `nomesMolde`).
    struct Texto {
        QString sql;
        QList<std::pair<int, int>> marcas;
        QStringList nomesMolde;
    };
    const Texto& texto(int linhas);

    Conexao& c_;
    QString molde_;
    QString linha_;
    QStringList nomes_;
    int maximo_ = kMaximo; // rows per statement at most
    QList<QVariantList> linhas_;
    QHash<QString, QVariant> fixos_;
};

} // namespace cobranca
