// The Bradesco-style 400-character file the Sifra factoring takes under its Opinião agreement: the
// company area is zeros, the payer's telephone stands where the company's number goes elsewhere, and the
// invoice and the company's number move to the free areas. Every field has a fixed width.
#include "remessa/comum.h"
#include "remessa/escritor.h"
#include "remessa/familia.h"
#include "remessa/registros_comuns.h"

#include <deque>

namespace cobranca::remessa {

namespace {

// Discount and rebate go together in the discount field.
QString descontoMaisAbatimento(QStringView, Contexto& c) {
    return digitos(c.numero("VALOR_DESCONTO") + c.numero("VALOR_ABATIMENTO"));
}

const Registro& detalhe() {
    static const Registro r{
        QStringLiteral("detalhe"),
        400,
        {
            {1, 1, u"1"},
            {2, 37, zeros},
            {38, 62, A(25, "FONE_CLIENTE")},
            {63, 70, zeros},
            {71, 82, A(12, "NOSSO_NUMERO").aparada().traduzida(kNossoNumero).maiusculas()},
            {83, 93, zeros},
            {94, 94, espacos},
            {95, 104, A(10, "NOTA_FISCAL")},
            {105, 108, espacos},
            {109, 110, N(2, "CODIGO_INSTRUCAO_COBRANCA")},
            {111, 120, A(10, "NUMERO_TITULO").maiusculas()},
            {121, 126, N(6, "DATA_VENCIMENTO")},
            {127, 139, N(13, "VALOR")},
            {140, 147, zeros},
            {148, 149, u"01"},
            {150, 150, u"N"},
            {151, 156, N(6, "DATA_EMISSAO")},
            {157, 158, N(2, "INSTRUCAO_1")},
            {159, 160, N(2, "INSTRUCAO_2")},
            {161, 173, N(13, "VALOR_MORA_DIARIA")},
            {174, 179, N(6, "DATA_DESCONTO")},
            {180, 192, N(13, calc(descontoMaisAbatimento))},
            {193, 218, zeros},
            {219, 220, N(2, "TIPO_INSCRICAO_CLIENTE")},
            {221, 234, N(14, "CPF_CNPJ_CLIENTE")},
            {235, 274, A(40, "RAZAO_SOCIAL_CLIENTE").maiusculas().limpa()},
            {275, 314, A(40, "ENDERECO_CLIENTE").maiusculas().limpa()},
            {315, 326, espacos},
            {327, 334, N(8, "CEP_CLIENTE")},
            {335, 349, T(15, "CIDADE_CLIENTE")},
            {350, 351, T(2, "UF_CLIENTE")},
            {352, 376, A(25, "SEU_NUMERO").maiusculas()},
            {377, 394, espacos},
            {395, 400, N(6, "SEQUENCIAL_LINHA")},
        }};
    return r;
}

struct Montado {
    Leiaute leiaute;
    Variante variante;
};

} // namespace

const Variante& varianteSifraOpiniao(const QString& nome) {
    static const Familia<Montado> familia([](std::deque<Montado>& d) {
        Montado& x = d.emplace_back();
        x.leiaute.cabecalho = {{&cabecalhoBradesco()}};
        x.leiaute.porLinha = {{&detalhe()}};
        x.leiaute.trailer = {{&trailer9TotalLinhasFixo()}};
        x.variante.nome = QStringLiteral("sifra_opiniao");
        x.variante.itens = {{LayoutCnab400, &x.leiaute}};
    });
    return familia.variante(nome);
}

} // namespace cobranca::remessa

REMESSA_EXPORTA(sifra_opiniao, cobranca::remessa::varianteSifraOpiniao)
