// The Itaú CNAB 400 return layout, and the banks that return files in it (UBS Pactual, Voiter): the company's
// control field split differently from Bradesco's and the seu número in 117–126; Itaú itself also takes the
// discount from the file, pays the fees back into the paid value and logs an instruction rejected on a title
// the bank does not know.
#include "retorno/layouts_cnab400.h"

namespace cobranca::retorno {

namespace {

using C = Coluna;
using V = Conversao;

// What every reader of the layout takes from the line.
DescritorLeitor itau() {
    DescritorLeitor d;
    d.campos = {
        {18, 29, V::Texto, C::Identificacao},
        {38, 47, V::Numero, C::ChaveConta},
        {48, 62, V::Numero, C::ChaveTitulo},
        {63, 70, V::Texto, C::NOSSO_NUMERO},
        {109, 110, V::Numero, C::CODIGO_OCORRENCIA},
        {111, 116, V::Data, C::DATA_MOVIMENTO},
        {117, 126, V::Texto, C::SEU_NUMERO},
        {176, 188, V::Dinheiro, C::VALOR_DESPESA},
        {254, 266, V::Dinheiro, C::VALOR_PAGO},
        {296, 301, V::Data, C::DATA_CREDITO},
        {395, 400, V::Numero, C::LINHA},
    };
    return d;
}

// The account number and the discount from the file, the fees paid back into the paid value.
DescritorLeitor itauCompleto() {
    DescritorLeitor d = itau();
    d.campos.push_back({24, 28, V::Numero, C::NumeroConta});
    d.campos.push_back({241, 253, V::Dinheiro, C::VALOR_DESCONTO});
    d.regraCredito = RegraCredito::Campo;
    d.regraPago = RegraPago::ComDespesas;
    d.copiaDataOperacao = true;
    return d;
}

} // namespace

DescritorLeitor layoutItau() {
    DescritorLeitor d = itauCompleto();
    // An instruction rejected because the bank does not know the title goes to the return's error log, so
    // that the detail window shows the line in red until it is corrected.
    d.erroAposGravar = {
        16, QStringLiteral("TÍTULO NÃO REGISTRADO NO SISTEMA"),
        QStringLiteral("Instrução Rejeitada! Verifique se ela foi registrada no Banco e em caso "
                       "afirmativo, corrija antes de Processar! ")};
    return d;
}

// Banco Voiter returns its files in the Itaú layout, without Itaú's error-log rule.
DescritorLeitor layoutVoiter() {
    return itauCompleto();
}

// No account number, no discount, the fees apart from the paid value; for a caucionada account the credit
// date is the occurrence date.
DescritorLeitor layoutUbsPactual() {
    DescritorLeitor d = itau();
    d.regraCredito = RegraCredito::Bradesco;
    d.ocorrenciasQueLiquidam = {6, 8};
    return d;
}

} // namespace cobranca::retorno
