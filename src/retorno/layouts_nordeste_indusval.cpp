// The Banco do Nordeste and Indusval return layouts. Nordeste gives the account locator the account number
// of 24–30 and the company's control field as identification, and marks its errors by position in
// 280–356. Indusval locates the title and the account by the keys its remittance writes in 38–62 and keeps
// the company's identification of 18–37.
#include "retorno/layouts_cnab400.h"

namespace cobranca::retorno {

namespace {

using C = Coluna;
using V = Conversao;

} // namespace

DescritorLeitor layoutBanconordeste() {
    DescritorLeitor d;
    d.campos = {
        {38, 62, V::Texto, C::SEU_NUMERO},
        {38, 47, V::Numero, C::ChaveConta},
        {48, 62, V::Numero, C::ChaveTitulo},
        {63, 70, V::Texto, C::NOSSO_NUMERO},
        {24, 30, V::Numero, C::NumeroConta},
        {38, 62, V::Texto, C::Identificacao},
        {109, 110, V::Numero, C::CODIGO_OCORRENCIA},
        {111, 116, V::Data, C::DATA_MOVIMENTO},
        {176, 188, V::Dinheiro, C::VALOR_DESPESA},
        {189, 201, V::Dinheiro, C::VALOR_DESPESA},
        {254, 266, V::Dinheiro, C::VALOR_PAGO},
        {296, 301, V::Data, C::DATA_CREDITO},
        {395, 400, V::Numero, C::LINHA},
    };
    d.regraCredito = RegraCredito::Campo;
    return d;
}

// The bank's list reads the title key from 39–62 and the account number from the bank's number: neither
// can name a title or an account of the company. The keys are read where the remittance writes them, in
// the company's control field (account key 38–47, title key 48–62), and no account number is given.
DescritorLeitor layoutIndusval() {
    DescritorLeitor d;
    d.campos = {
        {38, 62, V::Texto, C::SEU_NUMERO},           {38, 47, V::Numero, C::ChaveConta},
        {48, 62, V::Numero, C::ChaveTitulo},         {63, 82, V::Texto, C::NOSSO_NUMERO},
        {18, 37, V::Texto, C::Identificacao},        {18, 37, V::Texto, C::IDENTIFICACAO_EMPRESA},
        {109, 110, V::Numero, C::CODIGO_OCORRENCIA}, {111, 116, V::Data, C::DATA_MOVIMENTO},
        {176, 188, V::Dinheiro, C::VALOR_DESPESA},   {254, 266, V::Dinheiro, C::VALOR_PAGO},
        {315, 320, V::Data, C::DATA_CREDITO},        {395, 400, V::Numero, C::LINHA},
    };
    d.regraCredito = RegraCredito::Campo;
    return d;
}

} // namespace cobranca::retorno
