/*
 * Shared field calculations for the remittance writers: the discount-plus-rebate rule, columns
 * rewritten as numbers, the common header prefix and the header's name. Each calculation takes the
 * field's raw value and the row's Contexto and returns the text written into the field.
 */
#include "remessa/comum.h"

#include "text/campos.h"

namespace cobranca::remessa {

bool descontoSomaAbatimento(Contexto& c) {
    return c.inteiro(coluna<"POSSUE_APENAS_INST_ABATIMENTO">) == 0 && c.inteiro(coluna<"TIPO_COBRANCA">) == 2;
}

QString descontoOuSoma(QStringView, Contexto& c) {
    // Under the rule, the field gets the two amounts added as numbers, not the discount column's
    // text.
    if (descontoSomaAbatimento(c)) return digitos(c.numero("VALOR_DESCONTO") + c.numero("VALOR_ABATIMENTO"));
    return daLinha(c.texto(coluna<"VALOR_DESCONTO">));
}

QString descontoNumero(QStringView, Contexto& c) {
    if (descontoSomaAbatimento(c)) return digitos(c.numero("VALOR_DESCONTO") + c.numero("VALOR_ABATIMENTO"));
    return digitos(c.numero("VALOR_DESCONTO"));
}

std::vector<Campo> cabecalhoCobranca(std::initializer_list<Campo> resto) {
    std::vector<Campo> c{
        {1, 1, u"0"}, {2, 2, u"1"}, {3, 9, u"REMESSA"}, {10, 11, u"01"}, {12, 26, u"COBRANCA       "},
    };
    // The bank's own fields follow positions 1–26, so resto is expected to begin at position 27.
    c.insert(c.end(), resto.begin(), resto.end());
    return c;
}

QString comoNumero(QStringView valor, Contexto&) {
    return digitos(Contexto::lerNumero(valor));
}

QString nomeDaRemessa(QStringView, Contexto& c) {
    // Any value other than "E", empty or missing included, selects NOME_BANCO.
    return c.texto(c.texto("TIPO_CNPJ_REMESSA") == u"E" ? "NOME_EMPRESA" : "NOME_BANCO").toString();
}

} // namespace cobranca::remessa
