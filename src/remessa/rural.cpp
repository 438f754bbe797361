// The Banco Rural 400-character layout. The company's name and the bank's code come from two more datasets
// of the job, Q_Parametros and Q_Banco, read at the row the host leaves them on; the header carries the
// layout code "CD0V01" in place of a date; detail and trailer are numbered by the job.
//
// The bank's program wrote a single space after the bank code at 140–142 and so ended its detail at 396.
// The bank's layout has the five-character collecting agency there (143–147, blank when the bank chooses
// it): the detail writes those five blanks, which puts every later field, the line number included, where
// the bank reads it and makes the record 400 characters long.
#include "remessa/comum.h"
#include "remessa/escritor.h"
#include "remessa/registros_comuns.h"
#include "remessa/variante_unica.h"
#include "session/erros.h"

namespace cobranca::remessa {

namespace {

enum : int { kRazaoSocial, kCodigoBanco };

QString colunaAtual(DataSetRemessa& d, const char* dataset, const char* coluna) {
    const int i = d.indiceColuna(QString::fromLatin1(coluna));
    if (i < 0)
        throw Erro(QStringLiteral("O conjunto de dados %1 não tem a coluna %2.")
                       .arg(QString::fromLatin1(dataset), QString::fromLatin1(coluna)));
    return d.texto(i).toString();
}

void lerEmpresaEBanco(Contexto& c) {
    c.memo[kRazaoSocial] = colunaAtual(c.job.Q_Parametros(), "Q_Parametros", "RAZAO_SOCIAL");
    c.memo[kCodigoBanco] = colunaAtual(c.job.Q_Banco(), "Q_Banco", "CODIGO_BANCO");
}

inline constexpr Par kAceitesRural[] = {{u"S", u"A"}};
inline constexpr Traducao kAceiteRural(kAceitesRural, u"B");

const Registro& cabecalho() {
    static const Registro r{QStringLiteral("cabeçalho"),
                            400,
                            {
                                {1, 1, u"0"},
                                {2, 2, u"9"},
                                {3, 9, u"REMESSA"},
                                {10, 11, u"01"},
                                {12, 26, u"COBRANCA       "},
                                {27, 40, Z(14, "IDENTIFICACAO_EMPRESA_COBRANCA").primeiros(14)},
                                {41, 46, espacos},
                                {47, 76, T(30, memo(kRazaoSocial))},
                                {77, 79, Z(3, memo(kCodigoBanco))},
                                {80, 94, u"RURAL          "},
                                {95, 109, espacos},
                                {110, 115, u"CD0V01"},
                                {116, 394, espacos},
                                {395, 400, u"000001"},
                            }};
    return r;
}

const Registro& detalhe() {
    static const Registro r{QStringLiteral("detalhe"),
                            400,
                            {
                                {1, 1, u"1"},
                                {2, 17, espacos},
                                {18, 31, Z(14, "IDENTIFICACAO_EMPRESA_COBRANCA").primeiros(14)},
                                {32, 33, Z(2, "DIAS_PROTESTO")},
                                {34, 35, Z(2, "MOEDA")},
                                {36, 36, u"2"},
                                {37, 37, espacos},
                                {38, 62, S(25, "SEU_NUMERO").primeiros(25).maiusculas()},
                                // The number's last eight characters when it is longer, all of it otherwise.
                                {63, 70, Z(8, "NOSSO_NUMERO").aparada().ultimos(8).maiusculas()},
                                {71, 80, Z(10, "CODIGO_EMPRESA_BANCO")},
                                {81, 82, espacos},
                                {83, 84, u"02"},
                                {85, 98, zeros},
                                {99, 107, espacos},
                                {108, 108, S(1, "CARTEIRA_IMPRESSAO").primeiros(1)},
                                {109, 110, Z(2, "CODIGO_INSTRUCAO_COBRANCA")},
                                {111, 120, S(10, "NUMERO_TITULO").primeiros(10).maiusculas()},
                                {121, 126, Z(6, "DATA_VENCIMENTO")},
                                {127, 139, Z(13, "VALOR")},
                                {140, 142, Z(3, memo(kCodigoBanco))},
                                {143, 147, espacos},
                                {148, 149, S(2, texto(u"01")).salvo(nao<vale<"IMPRIME_BOLETO", 1>>, u"21")},
                                {150, 150, S(1, "ACEITE_COBRANCA").traduzida(kAceiteRural)},
                                {151, 156, Z(6, "DATA_EMISSAO")},
                                {157, 160, u"0000"},
                                {161, 173, Z(13, "VALOR_MORA_DIARIA")},
                                {174, 179, Z(6, "DATA_DESCONTO")},
                                {180, 192, Z(13, "VALOR_DESCONTO")},
                                {193, 205, zeros},
                                {206, 218, Z(13, "VALOR_ABATIMENTO")},
                                {219, 220, S(2, "TIPO_INSCRICAO_CLIENTE")},
                                {221, 234, Z(14, "CPF_CNPJ_CLIENTE")},
                                {235, 274, T(40, "RAZAO_SOCIAL_CLIENTE")},
                                {275, 314, T(40, "ENDERECO_CLIENTE")},
                                {315, 326, espacos},
                                {327, 334, Z(8, "CEP_CLIENTE")},
                                {335, 349, T(15, "CIDADE_CLIENTE")},
                                {350, 351, T(2, "UF_CLIENTE")},
                                {352, 352, u"1"},
                                {353, 394, espacos},
                                {395, 400, Z(6, "SEQUENCIAL_LINHA")},
                            }};
    return r;
}

} // namespace

const Variante& varianteRural(const QString& nome) {
    return varianteUnica(nome, QStringLiteral("rural"), cabecalho(), detalhe(), trailer9TotalLinhas(),
                         [](Leiaute&, Variante& v) { v.preparar = lerEmpresaEBanco; });
}

} // namespace cobranca::remessa

REMESSA_EXPORTA(rural, cobranca::remessa::varianteRural)
