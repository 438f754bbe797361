// The HSBC, Unibanco, Citibank and Votorantim return layouts: the company's control field in 38–62 (account
// key 38–47, title key 48–62) as their remittances write it. HSBC gives the account locator the account
// number and the identification "0" and takes the occurrence date as the credit date; Unibanco also takes
// its credit date from the occurrence date; Citibank carries the title's key itself and stages its company
// code; Votorantim reads the occurrence from 101–102. Citibank and Votorantim take the occurrence date as
// the credit date of a caucionada account.
#include "retorno/layouts_cnab400.h"

namespace cobranca::retorno {

namespace {

using C = Coluna;
using V = Conversao;

// The fields every one of these layouts reads where the others do.
std::vector<Campo> comuns(Faixa nossoNumero, Faixa ocorrencia) {
    return {
        {38, 62, V::Texto, C::SEU_NUMERO},
        {38, 47, V::Numero, C::ChaveConta},
        {48, 62, V::Numero, C::ChaveTitulo},
        {nossoNumero.de, nossoNumero.ate, V::Texto, C::NOSSO_NUMERO},
        {ocorrencia.de, ocorrencia.ate, V::Numero, C::CODIGO_OCORRENCIA},
        {111, 116, V::Data, C::DATA_MOVIMENTO},
        {176, 188, V::Dinheiro, C::VALOR_DESPESA},
        {254, 266, V::Dinheiro, C::VALOR_PAGO},
        {395, 400, V::Numero, C::LINHA},
    };
}

DescritorLeitor comCampos(std::vector<Campo> campos, std::vector<Campo> proprios) {
    DescritorLeitor d;
    d.campos = std::move(campos);
    d.campos.insert(d.campos.end(), proprios.begin(), proprios.end());
    return d;
}

} // namespace

DescritorLeitor layoutHsbc() {
    DescritorLeitor d = comCampos(comuns({63, 73}, {109, 110}), {
                                                                    {25, 35, V::Numero, C::NumeroConta},
                                                                    {111, 116, V::Data, C::DATA_CREDITO},
                                                                });
    d.identificacaoFixa = QStringLiteral("0");
    d.regraCredito = RegraCredito::Campo;
    return d;
}

DescritorLeitor layoutUnibanco() {
    DescritorLeitor d = comCampos(comuns({63, 72}, {109, 110}), {
                                                                    {18, 28, V::Texto, C::Identificacao},
                                                                    {189, 201, V::Dinheiro, C::VALOR_DESPESA},
                                                                    {111, 116, V::Data, C::DATA_CREDITO},
                                                                });
    d.regraCredito = RegraCredito::Campo;
    return d;
}

DescritorLeitor layoutCitibank() {
    DescritorLeitor d =
        comCampos(comuns({65, 76}, {109, 110}), {
                                                    {18, 37, V::Texto, C::CODIGO_EMPRESA_BANCO},
                                                    {189, 201, V::Dinheiro, C::VALOR_DESPESA},
                                                    {296, 301, V::Data, C::DATA_CREDITO},
                                                });
    d.titulo = DescritorLeitor::Titulo::Chave;
    d.regraCredito = RegraCredito::Bradesco;
    return d;
}

DescritorLeitor layoutVotorantim() {
    DescritorLeitor d = comCampos(comuns({63, 72}, {101, 102}), {
                                                                    {189, 201, V::Dinheiro, C::VALOR_DESPESA},
                                                                    {296, 301, V::Data, C::DATA_CREDITO},
                                                                });
    d.regraCredito = RegraCredito::Bradesco;
    return d;
}

} // namespace cobranca::retorno
