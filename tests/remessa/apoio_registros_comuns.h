#pragma once
// The records several writer families add after a title's detail, put together from their position
// tables for the values the family tests give them.
#include "apoio_remessa.h"

namespace teste_remessa {

// Guarantor record "5" for a company of type `tipo` and registration `inscricao`, the address of
// `enderecoSacador()`, numbered `numero`.
inline QString avalista5(const QString& tipo, const QString& inscricao, const QString& numero) {
    return registro(400, {
                             {1, 1, "5"},
                             {2, 121, brancos(120)},
                             {122, 123, tipo},
                             {124, 137, inscricao},
                             {138, 177, esq("AV PAULISTA, 1000", 40)},
                             {178, 189, esq("BELA VISTA", 12)},
                             {190, 197, "01310100"},
                             {198, 212, esq("SAO PAULO", 15)},
                             {213, 214, "SP"},
                             {215, 394, brancos(180)},
                             {395, 400, numero},
                         });
}
// The company's address columns that the guarantor record reads.
inline const Valores kEnderecoSacador = {
    {"LOGRADOURO_SACADOR", "Av Paulista, 1000"},
    {"BAIRRO_SACADOR", "Bela Vista"},
    {"CEP_SACADOR", "01310100"},
    {"CIDADE_SACADOR", "Sao Paulo"},
    {"ESTADO_SACADOR", "sp"},
};

// The invoice columns of a title with an invoice.
inline const QString kChaveNota = "35240312345678000190550010000001231000001234";
inline const Valores kNota = {
    {"NOTA_SAIDA", "12345"},
    {"VALOR_TOTAL_NOTA_FORMATADO", "0000000012345"},
    {"DATA_EMISSAO_NOTA", "01032024"},
    {"CHAVE_ACESSO_NFE", kChaveNota},
};

// Long invoice record "4" for those columns; the empty slots' date and key are blanks or zeros.
inline QString nota4Longa(const QString& numero, bool vaziasComZeros = false) {
    const auto vazio = [vaziasComZeros](int n) { return vaziasComZeros ? zerados(n) : brancos(n); };
    return registro(400, {
                             {1, 1, "4"},
                             {2, 16, esq("12345", 15)},
                             {17, 29, "0000000012345"},
                             {30, 37, "01032024"},
                             {38, 81, kChaveNota},
                             {82, 96, brancos(15)},
                             {97, 109, zerados(13)},
                             {110, 117, vazio(8)},
                             {118, 161, vazio(44)},
                             {162, 176, brancos(15)},
                             {177, 189, zerados(13)},
                             {190, 197, vazio(8)},
                             {198, 241, vazio(44)},
                             {242, 394, brancos(153)},
                             {395, 400, numero},
                         });
}

// Detail 161–394 of the Fibra and Industrial do Brasil layouts for the payer columns of `kSacado`.
inline std::vector<Trecho> trechosSacado(bool avalista) {
    return {
        {161, 173, "0000000000041"},
        {174, 179, "000000"},
        {180, 192, zerados(13)},
        {193, 205, zerados(13)},
        {206, 218, zerados(13)},
        {219, 220, "01"},
        {221, 234, "00012345678909"},
        {235, 264, esq("CLIENTE UM", 30)},
        {265, 274, brancos(10)},
        {275, 314, esq("RUA A, 10", 40)},
        {315, 326, esq("CENTRO", 12)},
        {327, 334, "01310100"},
        {335, 349, esq("SAO PAULO", 15)},
        {350, 351, "SP"},
        {352, 381, avalista ? esq("AVALISTA SA", 30) : brancos(30)},
        {382, 391, brancos(10)},
        {392, 393, "05"},
        {394, 394, "0"},
    };
}
inline const Valores kSacado = {
    {"VALOR_MORA_DIARIA", "0000000000041"},
    {"DATA_DESCONTO", "000000"},
    {"VALOR_DESCONTO", "0000000000000"},
    {"VALOR_ABATIMENTO", "0000000000000"},
    {"TIPO_INSCRICAO_CLIENTE", "1"},
    {"CPF_CNPJ_CLIENTE", "12345678909"},
    {"RAZAO_SOCIAL_CLIENTE", "Cliente Um"},
    {"ENDERECO_CLIENTE", "Rua A, 10"},
    {"BAIRRO_CLIENTE", "Centro"},
    {"CEP_CLIENTE", "1310100"},
    {"CIDADE_CLIENTE", "Sao Paulo"},
    {"UF_CLIENTE", "sp"},
    {"IMPRIME_SACADOR_AVALISTA", "1"},
    {"SACADOR_AVALISTA", "Avalista SA"},
    {"DIAS_PROTESTO", "5"},
};

// The trechos one after the other.
inline std::vector<Trecho> juntarTrechos(std::initializer_list<std::vector<Trecho>> grupos) {
    std::vector<Trecho> r;
    for (const auto& g : grupos) r.insert(r.end(), g.begin(), g.end());
    return r;
}

inline QString trailer9(const QString& numero) {
    return registro(400, {{1, 1, "9"}, {2, 394, brancos(393)}, {395, 400, numero}});
}

} // namespace teste_remessa
