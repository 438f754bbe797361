// The CNAB 400 readers of the Bradesco and Banco do Brasil layouts, one row each. A reader that differs
// from another only in data is another row here, never another function.
#include "retorno/leitor_cnab400.h"

#include "retorno/motivos.h"

namespace cobranca::retorno {

namespace {

// The Bradesco layout: detail "1", header "02" with the credit date in 380–385, reasons 319–338.
DescritorLeitor bradesco(const char* variante, int banco, const char16_t* nome, const char16_t* layout) {
    DescritorLeitor d;
    d.exportacao = QStringLiteral("ex_importa_retorno_cobranca_") + QLatin1String(variante);
    d.bancoNome = d.bancoTitulo = d.bancoConta = d.bancoLiquida = banco;
    d.designacaoNome = QString::fromUtf16(nome);
    d.designacaoLayout = QString::fromUtf16(layout);
    d.layoutsLidos = {1, 2};
    d.tipoDetalhe = u'1';
    d.dataCabecalho = {380, 385};
    d.seuNumero = {38, 62};
    d.chaveTitulo = {48, 62};
    d.nossoNumero = {71, 81};
    d.chaveConta = {38, 47};
    d.numeroConta = {31, 36};
    d.identificacao = {21, 37};
    d.ocorrencia = {109, 110};
    d.movimento = {111, 116};
    d.credito = {296, 301};
    d.despesa = {176, 188};
    d.despesaAdicional = {189, 201};
    d.pago = {254, 266};
    d.linha = {395, 400};
    d.formaMotivo = FormaMotivo::Partes;
    d.motivos = {319, 338};
    d.tabelaMotivos = &motivosBradesco;
    d.regraCredito = RegraCredito::Bradesco;
    d.copiaDataOperacao = true;
    return d;
}

// The Banco do Brasil layout: header "02" with its date in 95–100, credit date 176–181.
DescritorLeitor bancoDoBrasil(const char* variante, const char16_t* nome, const char16_t* layout) {
    DescritorLeitor d;
    d.exportacao = QStringLiteral("ex_importa_retorno_cobranca_") + QLatin1String(variante);
    d.bancoNome = d.bancoTitulo = d.bancoConta = d.bancoLiquida = 1;
    d.designacaoNome = QString::fromUtf16(nome);
    d.designacaoLayout = QString::fromUtf16(layout);
    d.layoutsLidos = {1};
    d.dataCabecalho = {95, 100};
    d.ocorrencia = {109, 110};
    d.movimento = {111, 116};
    d.credito = {176, 181};
    d.despesa = {189, 201};
    d.pago = {254, 266};
    d.linha = {395, 400};
    d.regraCredito = RegraCredito::BancoDoBrasil;
    return d;
}

std::vector<DescritorLeitor> montar() {
    std::vector<DescritorLeitor> v;

    v.push_back(bradesco("bradesco", 237, u"o Banco Bradesco.", u"o Bradesco."));

    auto athena = bradesco("athena", 237, u"o Banco Athena.", u"o Athena.");
    athena.bancoLiquida = 0;
    athena.ocorrenciasQueLiquidam = {6, 15, 17};
    v.push_back(athena);

    auto bocom = bradesco("bocombbm", 107, u"o Banco Bocom BBM.", u"o Bocom BBM.");
    bocom.bancoTitulo = bocom.bancoConta = 33;
    bocom.nossoNumero = {71, 82};
    v.push_back(bocom);

    auto finaxis = bradesco("finaxis", 94, u"o Banco Finaxis.", u"o Finaxis.");
    finaxis.tabelaMotivos = &motivosFinaxis;
    v.push_back(finaxis);

    v.push_back(bradesco("ouribank", 712, u"o Banco Ouribank.", u"o Ouribank."));

    auto qi = bradesco("qi_quata", 329, u"o Banco QI SCD.", u"o Bradesco.");
    qi.bancoTitulo = 237;
    v.push_back(qi);

    v.push_back(bradesco("uy3", 457, u"o Banco UY3.", u"o UY3."));

    auto sulinvest = bradesco("sulinvest", 237, u"o Banco Bradesco.", u"o Bradesco.");
    sulinvest.layoutsLidos = {1};
    sulinvest.bancoLiquida = 0;
    sulinvest.ocorrenciasQueLiquidam = {6, 15, 17, 90, 92};
    sulinvest.copiaDataOperacao = false;
    v.push_back(sulinvest);

    auto valeCred = bradesco("vale_cred", 237, u"o Factoring ValeCred.", u"a ValeCred.");
    valeCred.layoutsLidos = {1};
    valeCred.bancoLiquida = 0;
    valeCred.ocorrenciasQueLiquidam = {6, 15, 17};
    valeCred.copiaDataOperacao = false;
    v.push_back(valeCred);

    auto red = bradesco("", 237, u"o Banco Bradesco.", u"o Bradesco.");
    red.exportacao = QStringLiteral("ex_importa_retorno_RedFactoring");
    red.layoutsLidos = {1};
    red.bancoLiquida = 0;
    red.ocorrenciasQueLiquidam = {6, 15, 17};
    red.credito = {111, 116};
    red.copiaDataOperacao = false;
    v.push_back(red);

    auto sifra = bradesco("sifra_opiniao", 348, u"o Banco Sifra/Opinião.", u"o Bradesco.");
    sifra.layoutsLidos = {1};
    sifra.dataCabecalho = {126, 131};
    sifra.nossoNumero = {127, 141};
    sifra.identificacao = {18, 28};
    sifra.credito = {111, 116};
    sifra.despesa = sifra.despesaAdicional = {};
    sifra.copiaDataOperacao = false;
    v.push_back(sifra);

    // Detail type 7 (agreements with a seven-digit number): the control field one position later.
    auto brasil = bancoDoBrasil("brasil", u"o Banco do Brasil.", u"o Banco do Brasil.");
    brasil.tipoDetalhe = u'7';
    brasil.seuNumero = {39, 63};
    brasil.chaveTitulo = {49, 63};
    brasil.nossoNumero = {64, 80};
    brasil.chaveConta = {39, 48};
    brasil.numeroConta = {23, 30};
    brasil.identificacao = {39, 63};
    brasil.tipoCobranca1 = {81, 81};
    brasil.tipoCobranca2 = {82, 82};
    brasil.formaMotivo = FormaMotivo::CodigoUnico;
    brasil.motivos = {87, 88};
    brasil.tabelaMotivos = &motivosBancoDoBrasil;
    brasil.copiaDataOperacao = true;
    v.push_back(brasil);

    auto exodus = bancoDoBrasil("fidcs_exodus", u"o Banco do Brasil.", u"a Factoring FIDCS EXODUS.");
    exodus.tipoDetalhe = u'1';
    exodus.seuNumero = {38, 62};
    exodus.chaveTitulo = {48, 62};
    exodus.nossoNumero = {63, 77};
    exodus.chaveConta = {38, 47};
    exodus.numeroConta = {18, 28};
    exodus.identificacao = {38, 62};
    exodus.bancoLiquida = 0;
    exodus.ocorrenciasQueLiquidam = {1, 2, 3, 4, 5, 6, 32, 33, 67, 68, 69, 77, 79, 80, 82, 83, 84};
    v.push_back(exodus);

    return v;
}

} // namespace

const std::vector<DescritorLeitor>& leitoresCnab400() {
    static const std::vector<DescritorLeitor> v = montar();
    return v;
}

const DescritorLeitor* leitorCnab400(const QString& exportacao) {
    for (const DescritorLeitor& d : leitoresCnab400())
        if (d.exportacao == exportacao) return &d;
    return nullptr;
}

} // namespace cobranca::retorno
