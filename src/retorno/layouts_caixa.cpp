// The Caixa CNAB 400 return layouts: the details carry no account key of the company's own, so the
// account number comes from the file's header, read in a first pass; the two readers differ in where the
// header and the details put it, and in the operation date.
#include "retorno/layouts_cnab400.h"

namespace cobranca::retorno {

namespace {

using C = Coluna;
using V = Conversao;

DescritorLeitor caixa(Faixa contaCabecalho, Campo identificacao) {
    DescritorLeitor d;
    d.campos = {
        identificacao,
        {57, 73, V::Texto, C::NOSSO_NUMERO},
        {109, 110, V::Numero, C::CODIGO_OCORRENCIA},
        {111, 116, V::Data, C::DATA_MOVIMENTO},
        {117, 126, V::Texto, C::SEU_NUMERO},
        {117, 126, V::Numero, C::ChaveTitulo},
        {176, 188, V::Dinheiro, C::VALOR_DESPESA},
        {241, 253, V::Dinheiro, C::VALOR_DESCONTO},
        {254, 266, V::Dinheiro, C::VALOR_PAGO},
        {294, 299, V::Data, C::DATA_CREDITO},
        {395, 400, V::Numero, C::LINHA},
    };
    d.contaDoArquivo = ContaDoArquivo{u'0', contaCabecalho};
    d.regraCredito = RegraCredito::Campo;
    d.chaveConfereNumeroTitulo = true;
    return d;
}

} // namespace

DescritorLeitor layoutCaixa() {
    return caixa({6, 10}, {22, 27, V::Texto, C::Identificacao});
}

DescritorLeitor layoutCaixav2() {
    DescritorLeitor d = caixa({31, 37}, {21, 27, V::Texto, C::Identificacao});
    d.copiaDataOperacao = true;
    return d;
}

} // namespace cobranca::retorno
