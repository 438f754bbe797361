#pragma once
// The processing statement (qryProcessaRetorno): what one staged line does to the host database, run
// inside the processing transaction. The host keeps it as one database block; here it is one C++ routine
// issuing its statements through Consulta, so each is prepared once per connection and reused per line.
#include "processamento/processamento_linha.h"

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
