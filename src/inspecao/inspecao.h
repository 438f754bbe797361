#pragma once
// A remittance or return file laid open field by field, with the very tables its writer and its reader are
// built from: every record named, every field with its positions, raw bytes and value, and whatever the
// tables say the bytes cannot be (a literal that is not there, a number with letters, a date that is no
// date, a record out of order or out of sequence, a trailer that disagrees with the details). For a return,
// also what the import would stage from each line, without a database.
//
// Nothing here knows a layout of its own: a writer is found by its variant in the writer catalogue, a
// reader by its row in the reader catalogue, so a family added to either is inspected with no change here.
#include <QByteArray>
#include <QString>
#include <QStringList>
#include <utility>
#include <vector>

namespace cobranca::inspecao {

struct CampoLido {
    int de = 0; // 1-based, inclusive
    int ate = 0;
    QString nome;  // the column or what fills the field (SEQUENCIAL_LINHA, brancos, literal "REMESSA")
    QString bruto; // the bytes at the positions
    QString valor; // as read: an amount with two decimals, a date dd/mm/aaaa, a text trimmed
};

struct RegistroLido {
    int numero = 0; // 1-based, in the file
    QString tipo;   // the record's name in its table ("cabeçalho", "detalhe", "segmento T"…)
    QString texto;  // the line without its end
    std::vector<CampoLido> campos;
    QStringList problemas; // each a whole sentence, starting "Registro N: "
    // For a return's detail: what the import would stage (column, value), the reason texts included.
    std::vector<std::pair<QString, QString>> importacao;
};

struct Inspecao {
    QString arquivo;
    QString leiaute; // "CNAB 400", "CNAB 444", "CNAB 240"
    QString sentido; // "remessa" or "retorno"
    QString tabela;  // the writer's variant or the reader's export name
    QString banco;   // the bank code of the header
    std::vector<RegistroLido> registros;
    QStringList problemasArquivo; // what belongs to no one record (the file's end, the reader's refusal)

    int totalProblemas() const;
    bool limpo() const { return totalProblemas() == 0; }
};

// Which table reads the file: a writer's variant or export name, a reader's export name (with or without
// its ex_importa_retorno_ prefix), or neither (found from the file).
struct Escolha {
    QString escritor;
    QString leitor;
};

// Throws cobranca::Erro (in Portuguese) when no table can be told for the file or the one named does not
// exist or does not fit the file's kind.
Inspecao inspecionar(const QByteArray& conteudo, const Escolha& escolha = {});

// The terminal table; `registro` > 0 shows that record only (one page).
QString comoTabela(const Inspecao& i, int registro = 0);
QByteArray comoJson(const Inspecao& i);
// A self-contained XHTML page: each byte of a record in its own cell, the field's name on hover.
QString comoHtml(const Inspecao& i);

} // namespace cobranca::inspecao
