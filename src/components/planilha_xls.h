#pragma once
// A one-sheet Excel 97-2003 workbook (.xls) of plain cells: texts, numbers, dates.
//
// The file is real BIFF8 inside a compound document, the format the host's grid exporter wrote: every
// spreadsheet program opens it under its .xls name without a format warning, which an HTML table or an
// XML spreadsheet renamed to .xls would not give in the office suites the finance staff use. For plain
// cells the format is small: a handful of fixed records, a shared string table and one record per cell.
#include <QByteArray>
#include <QList>
#include <QString>
#include <QVariant>

namespace cobranca {

class PlanilhaXls {
public:
    // The format's own limits: 65,536 rows of 256 columns, 32,767 characters per cell.
    static constexpr int MaxLinhas = 65536;
    static constexpr int MaxColunas = 256;
    static constexpr int MaxCaracteres = 32767;

    explicit PlanilhaXls(QString nomeAba = QStringLiteral("Plan1"));

    // A null value leaves the cell empty; numbers are numbers, dates and date-times Excel dates, anything
    // else its text. Rows may differ in length.
    void adicionarLinha(const QList<QVariant>& celulas);
    int linhas() const { return int(linhas_.size()); }

    QByteArray bytes() const;
    // Throws cobranca::Erro when the file cannot be written.
    void gravar(const QString& caminho) const;

private:
    QString nomeAba_;
    QList<QList<QVariant>> linhas_;
};

} // namespace cobranca
