// The Itaú CNAB 400 return layout, and the bank that returns files in it: the company's control field split
// differently from Bradesco's, the discount from the file, the reasons in 378–385 against an upper-case
// table; Itaú itself also pays the fees back into the paid value and logs an instruction rejected on a title
// the bank does not know.
#include "retorno/layouts_cnab400.h"
#include "retorno/motivos.h"

namespace cobranca::retorno {

namespace {

using C = Coluna;
using V = Conversao;

const TabelaMotivos& motivosItau() {
    static const TabelaMotivos t({
        {{3}, u"03", u"NÃO FOI POSSÍVEL ATRIBUIR A AGÊNCIA PELO CEP OU CEP INVÁLIDO"},
        {{3}, u"04", u"SIGLA DO ESTADO INVÁLIDA"},
        {{3}, u"05", u"PRAZO DA OPERAÇÃO MENOR QUE PRAZO MÍNIMO OU MAIOR QUE O MÁXIMO"},
        {{3}, u"07", u"VALOR DO TÍTULO MAIOR QUE 10.000.000,00"},
        {{3}, u"08", u"NOME DO SACADO NÃO INFORMADO OU DESLOCADO "},
        {{3}, u"09", u"AGÊNCIA/CONTA ENCERRADA "},
        {{3}, u"10", u"LOGRADOURO NÃO INFORMADO OU DESLOCADO"},
        {{3}, u"11", u"CEP NÃO NUMÉRICO"},
        {{3}, u"12", u"SACADOR/AVALISTA NOME NÃO INFORMADO OU DESLOCADO (BANCOS CORRESPONDENTES)"},
        {{3}, u"13", u"CEP INCOMPATÍVEL COM A SIGLA DO ESTADO"},
        {{3}, u"14", u"NOSSO NÚMERO JÁ REGISTRADO NO CADASTRO DO BANCO OU FORA DA FAIXA"},
        {{3}, u"15", u"NOSSO NÚMERO EM DUPLICIDADE NO MESMO MOVIMENTO"},
        {{3}, u"18", u"DATA DE ENTRADA INVÁLIDA PARA OPERAR COM ESTA CARTEIRA"},
        {{3}, u"19", u"OCORRÊNCIA INVÁLIDA"},
        {{3}, u"21", u"AG. COBRADORA"},
        {{3}, u"22", u"CARTEIRA NÃO PERMITIDA (NECESSÁRIO CADASTRAR FAIXA LIVRE)"},
        {{3}, u"27", u"CGC DO CEDENTE INAPTO"},
        {{3}, u"29", u"CATEGORIA DA CONTA INVÁLIDA "},
        {{3}, u"35", u"IOF MAIOR QUE 5%"},
        {{3}, u"36", u"QUANTIDADE DE MOEDA INCOMPATÍVEL COM VALOR DO TÍTULO"},
        {{3}, u"37", u"NÃO NUMÉRICO OU IGUAL A ZEROS"},
        {{3}, u"42", u"NOSSO NÚMERO FORA DE FAIXA"},
        {{3}, u"52", u"EMPRESA NÃO ACEITA BANCO CORRESPONDENTE"},
        {{3}, u"53", u"EMPRESA NÃO ACEITA BANCO CORRESPONDENTE  - COBRANÇA MENSAGEM"},
        {{3}, u"54", u"BANCO CORRESPONDENTE - TÍTULO COM VENCIMENTO INFERIOR A 15 DIAS"},
        {{3}, u"55", u"CEP NÃO PERTENCE A DEPOSITÁRIA INFORMADA"},
        {{3}, u"56", u"VENCTO SUPERIOR A 180 DIAS DA DATA DE ENTRADA"},
        {{3}, u"57", u"CEP SÓ DEPOSITÁRIA BCO DO BRASIL COM VENCTO INFERIOR A 8 DIAS"},
        {{3}, u"60", u"VALOR DO ABATIMENTO INVÁLIDO"},
        {{3}, u"61", u"JUROS DE MORA MAIOR QUE O PERMITIDO"},
        {{3}, u"62", u"VALOR DO DESCONTO MAIOR QUE O VALOR DO TÍTULO"},
        {{3}, u"63", u"IMPORTÂNCIA POR DIA DE DESCONTO NÃO PERMITIDO"},
        {{3}, u"64", u"DATA DE EMISSÃO DO TÍTULO INVÁLIDA (VENDOR)"},
        {{3}, u"65", u"TAXA INVÁLIDA (VENDOR)"},
        {{3}, u"66", u"INVALIDA/FORA DE PRAZO DE OPERAÇÃO (MÍNIMO OU MÁXIMO)"},
        {{3}, u"67", u"VALOR DO TÍTULO/QUANTIDADE DE MOEDA INVÁLIDO"},
        {{3}, u"68", u"CARTEIRA INVÁLIDA"},
        {{3}, u"91", u"DAC AGÊNCIA / CONTA CORRENTE INVÁLIDO"},
        {{3}, u"92", u"DAC AGÊNCIA/CONTA/CARTEIRA/NOSSO NÚMERO INVÁLIDO"},
        {{3}, u"93", u"SIGLA ESTADO INVÁLIDA"},
        {{3}, u"94", u"SIGLA ESTADO INCOMPATÍVEL COM CEP DO SACADO"},
        {{3}, u"95", u"CEP DO SACADO NÃO NUMÉRICO OU INVÁLIDO"},
        {{3}, u"96", u"ENDEREÇO / NOME / CIDADE SACADO INVÁLIDO"},
        {{3}, u"98", u"REGISTRO MENSAGEM SEM FLASH CADASTRADO OU FLASH INFORMADO DIFERENTE DO CADASTRADO"},
        {{3}, u"99", u"CONTA DE COBRANÇA COM FLASH CADASTRADO E SEM REGISTRO DE MENSAGEM CORRESPONDENTE"},
        {{16}, u"01", u"INSTRUÇÃO/OCORRÊNCIA NÃO EXISTENTE"},
        {{16}, u"06", u"NOSSO NÚMERO IGUAL A ZEROS "},
        {{16}, u"09", u"CGC/CPF  DO SACADOR/AVALISTA INVÁLIDO "},
        {{16}, u"10", u"VALOR DO ABATIMENTO IGUAL OU MAIOR QUE O VALOR DO TÍTULO"},
        {{16}, u"14", u"REGISTRO EM DUPLICIDADE"},
        {{16}, u"15", u"CGC/CPF INFORMADO SEM NOME DO SACADOR/AVALISTA"},
        {{16}, u"21", u"TÍTULO NÃO REGISTRADO NO SISTEMA"},
        {{16}, u"22", u"TÍTULO BAIXADO OU LIQUIDADO"},
        {{16}, u"23", u"INSTRUÇÃO NÃO ACEITA POR TER SIDO EMITIDO ÚLTIMO AVISO AO SACADO"},
        {{16}, u"24", u"INSTRUÇÃO INCOMPATÍVEL - EXISTE INSTRUÇÃO DE PROTESTO PARA O TÍTULO"},
        {{16}, u"25", u"INSTRUÇÃO INCOMPATÍVEL - NÃO EXISTE INSTRUÇÃO DE PROTESTO PARA O TÍTULO"},
        {{16}, u"26", u"INSTRUÇÃO NÃO ACEITA POR TER SIDO EMITIDO ÚLTIMO AVISO AO SACADO"},
        {{16}, u"27", u"INSTRUÇÃO NÃO ACEITA POR NÃO TER SIDO EMITIDA A ORDEM DE PROTESTO AO CARTÓRIO  "},
        {{16}, u"28", u"JÁ EXISTE UMA MESMA INSTRUÇÃO CADASTRADA ANTERIORMENTE PARA O TÍTULO"},
        {{16},
         u"29",
         u"VALOR LÍQUIDO + VALOR DO ABATIMENTO DIFERENTE DO VALOR DO TÍTULO REGISTRADO, OU VALOR DO "
         u"ABATIMENTO MAIOR QUE 90% DO VALOR DO TÍTULO"},
        {{16}, u"30", u"EXISTE UMA INSTRUÇÃO DE NÃO PROTESTAR ATIVA PARA O TÍTULO"},
        {{16}, u"31", u"EXISTE UMA OCORRÊNCIA DO SACADO QUE BLOQUEIA A INSTRUÇÃO"},
        {{16}, u"32", u"DEPOSITÁRIA DO TÍTULO = 9999 OU CARTEIRA NÃO ACEITA PROTESTO"},
        {{16}, u"33", u"ALTERAÇÃO DE VENCIMENTO IGUAL À REGISTRADA NO SISTEMA OU QUE TORNA O TÍTULO VENCIDO"},
        {{16}, u"34", u"INSTRUÇÃO DE EMISSÃO DE AVISO DE COBRANÇA PARA TÍTULO VENCIDO ANTES DO VENCIMENTO "},
        {{16}, u"35", u"SOLICITAÇÃO DE CANCELAMENTO DE INSTRUÇÃO INEXISTENTE"},
        {{16}, u"36", u"TÍTULO SOFRENDO ALTERAÇÃO DE CONTROLE (AGÊNCIA/CONTA/CARTEIRA/NOSSO NÚMERO)"},
        {{16}, u"37", u"INSTRUÇÃO NÃO PERMITIDA PARA A CARTEIRA "},
        {{17}, u"02", u"AGÊNCIA COBRADORA INVÁLIDA OU COM O MESMO CONTEÚDO"},
        {{17}, u"04", u"SIGLA DO ESTADO INVÁLIDA"},
        {{17}, u"05", u"DATA DE VENCIMENTO INVÁLIDA OU COM O MESMO CONTEÚDO"},
        {{17}, u"06", u"VALOR DO TÍTULO COM OUTRA ALTERAÇÃO SIMULTÂNEA"},
        {{17}, u"08", u"NOME DO SACADO COM O MESMO CONTEÚDO"},
        {{17}, u"09", u"AGÊNCIA/CONTA INCORRETA"},
        {{17}, u"11", u"CEP INVÁLIDO "},
        {{17}, u"13", u"SEU NÚMERO COM O MESMO CONTEÚDO "},
        {{17}, u"16", u"ABATIMENTO/ALTERAÇÃO DO VALOR DO TÍTULO OU SOLICITAÇÃO DE BAIXA BLOQUEADA"},
        {{17}, u"21", u"AGÊNCIA COBRADORA NÃO CONSTA NO CADASTRO DE DEPOSITÁRIA OU EM ENCERRAMENTO "},
        {{17}, u"53", u"INSTRUÇÃO COM O MESMO CONTEÚDO"},
        {{17}, u"54", u"DATA VENCIMENTO PARA BANCOS CORRESPONDENTES INFERIOR AO ACEITO PELO BANCO"},
        {{17}, u"55", u"ALTERAÇÕES IGUAIS PARA O MESMO CONTROLE (AGÊNCIA/CONTA/CARTEIRA/NOSSO NÚMERO)"},
        {{17}, u"56", u"CGC/CPF INVÁLIDO NÃO NUMÉRICO OU ZERADO"},
        {{17}, u"57", u"PRAZO DE VENCIMENTO INFERIOR A 15 DIAS"},
        {{17}, u"60", u"VALOR DE IOF - ALTERAÇÃO NÃO PERMITIDA PARA CARTEIRAS DE N.S. - MOEDA VARIÁVEL"},
        {{17}, u"61", u"TÍTULO JÁ BAIXADO OU LIQUIDADO OU NÃO EXISTE TÍTULO CORRESPONDENTE NO SISTEMA"},
        {{17}, u"66", u"ALTERAÇÃO NÃO PERMITIDA PARA CARTEIRAS DE NOTAS DE SEGUROS - MOEDA VARIÁVEL"},
        {{17}, u"81", u"ALTERAÇÃO BLOQUEADA - TÍTULO COM PROTESTO"},
    });
    return t;
}

// What both readers take from the line.
DescritorLeitor itau() {
    DescritorLeitor d;
    d.campos = {
        {18, 29, V::Texto, C::Identificacao},        {38, 47, V::Numero, C::ChaveConta},
        {48, 62, V::Numero, C::ChaveTitulo},         {63, 70, V::Texto, C::NOSSO_NUMERO},
        {109, 110, V::Numero, C::CODIGO_OCORRENCIA}, {111, 116, V::Data, C::DATA_MOVIMENTO},
        {117, 126, V::Texto, C::SEU_NUMERO},         {176, 188, V::Dinheiro, C::VALOR_DESPESA},
        {254, 266, V::Dinheiro, C::VALOR_PAGO},      {296, 301, V::Data, C::DATA_CREDITO},
        {378, 385, V::Texto, C::MOTIVO_REJEICAO},    {395, 400, V::Numero, C::LINHA},
    };
    d.formaMotivo = FormaMotivo::Partes;
    d.tabelaMotivos = &motivosItau;
    return d;
}

} // namespace

DescritorLeitor layoutItau() {
    DescritorLeitor d = itau();
    d.campos.push_back({24, 28, V::Numero, C::NumeroConta});
    d.campos.push_back({241, 253, V::Dinheiro, C::VALOR_DESCONTO});
    d.regraCredito = RegraCredito::Campo;
    d.regraPago = RegraPago::ComDespesas;
    d.copiaDataOperacao = true;
    // An instruction rejected because the bank does not know the title goes to the return's error log, so
    // that the detail window shows the line in red until it is corrected.
    d.erroAposGravar = {
        16, QStringLiteral("TÍTULO NÃO REGISTRADO NO SISTEMA"),
        QStringLiteral("Instrução Rejeitada! Verifique se ela foi registrada no Banco e em caso "
                       "afirmativo, corrija antes de Processar! ")};
    return d;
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
