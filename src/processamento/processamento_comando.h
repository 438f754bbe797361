#pragma once
// The processing statement (qryProcessaRetorno): what one staged line does to the host database, run
// inside the processing transaction. The host keeps it as one database block; here it is one C++ routine
// that runs it for the lines of a batch at once, a statement per table and step, each prepared once per
// connection.
#include "processamento/processamento_linha.h"

#include <QList>
#include <QString>

namespace cobranca {

class Conexao;

// Rows one execution wrote, for the run's totals.
struct EfeitosProcessaRetorno {
    int instrucoes = 0; // returned instructions
    int movimentos = 0;
    int recebimentosTitulo = 0;
    int recebimentosFatura = 0;
    int abatimentos = 0; // abatement instructions
};

class ComandoProcessaRetorno {
public:
    explicit ComandoProcessaRetorno(Conexao& conexao);

    // Runs the statement for one line. DATA_OPERACAO and DATA_CREDITO come back as the statement
    // settled them (a year of 1900 or earlier is no date; with neither, the credit date is today).
    EfeitosProcessaRetorno executar(EntradasProcessaRetorno& e);
    // The same for the lines of a batch, in their order; each line's effects. No title may be named by two
    // lines of a batch (title 0, none, excepted): each line's inputs were read as the lines before the
    // batch left its title. The rows, their keys and their values are those of the lines run one by one.
    QList<EfeitosProcessaRetorno> executar(const QList<EntradasProcessaRetorno*>& lote);

    // The discount of an abatement as the instruction's complement: rounded to two decimals, written as
    // the host writes a number as text (decimal comma, no trailing zeros).
    static QString textoAbatimento(double desconto);

private:
    void lerSessao();

    Conexao& c_;
    bool sessaoLida_ = false;
    QString usuario_;      // the database user name, trimmed
    qint64 idUsuario_ = 0; // its numeric id
};

} // namespace cobranca
