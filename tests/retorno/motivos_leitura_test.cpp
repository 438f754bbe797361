// The ways a reader cuts its reason field and joins the texts, alone and as each reader reads a line.
#include "fixture_retorno.h"
#include "retorno/motivos.h"

#include <QDir>
#include <QFile>
#include <gtest/gtest.h>

using namespace cobranca::retorno;
using teste_retorno::Linha400;

namespace {

QString txt(const char16_t* tabela, int ocorrencia, const char16_t* codigo) {
    const QString* t = tabelaMotivos(tabela).texto(ocorrencia, codigo);
    return t ? *t : QStringLiteral("<sem texto>");
}

// An expected text, typed or built from a table.
struct Esperado {
    QString texto;
    Esperado(const char16_t* t) : texto(QString::fromUtf16(t)) {}
    Esperado(QString t) : texto(std::move(t)) {}
};

const QString virgula = QStringLiteral(", ");

} // namespace

TEST(MotivosLeitura, CortarCampo) {
    struct {
        Corte corte;
        int largura;
        const char16_t* campo;
        QStringList codigos;
    } casos[] = {
        {Corte::Pedacos, 2, u"      0017          ", {"00", "17"}},
        {Corte::Pedacos, 2, u"0 17", {"0", "17"}},
        {Corte::Pedacos, 2, u"17  99", {"17", "99"}},
        {Corte::Pedacos, 2, u"        ", {}},
        {Corte::Pedacos, 4, u"0304    ", {"0304"}},
        {Corte::Pedacos, 4, u"31113160", {"3111", "3160"}},
        {Corte::Inteiro, 0, u" 12 ", {"12"}},
        {Corte::Inteiro, 0, u"1  ", {"1"}},
        {Corte::SegundoETerceiro, 0, u"001", {"01"}},
        {Corte::SegundoETerceiro, 0, u"01 ", {"1"}},
        {Corte::SegundoETerceiro, 0, u" 01", {"1"}},
        {Corte::SegundoETerceiro, 0, u"001002", {"01", "02"}},
        {Corte::Bandeiras, 0, u"0100000001", {"02", "10"}},
        {Corte::Bandeiras, 0, u"000", {}},
        // Positions count in the trimmed field: a leading blank moves every flag.
        {Corte::Bandeiras, 0, u" 01", {"02"}},
    };
    for (const auto& c : casos)
        EXPECT_EQ(cortarMotivos(c.campo, c.corte, c.largura), c.codigos)
            << QString::fromUtf16(c.campo).toStdString();
}

TEST(MotivosLeitura, JuntarTextos) {
    const QString a = QStringLiteral("A"), b = QStringLiteral("B");
    struct {
        Separador sep;
        Juncao juncao;
        std::vector<const QString*> textos; // null: a code without a text
        const char16_t* esperado;
    } casos[] = {
        {Separador::AntesDeCadaCodigo, Juncao::Acrescenta, {&a, &b}, u"A, B"},
        {Separador::AntesDeCadaCodigo, Juncao::Acrescenta, {&a, nullptr}, u"A, "},
        {Separador::AntesDeCadaCodigo, Juncao::Acrescenta, {nullptr, &a}, u"A"},
        {Separador::AntesDeCadaCodigo, Juncao::Acrescenta, {&a, nullptr, &b}, u"A, , B"},
        {Separador::AntesDoTexto, Juncao::Acrescenta, {&a, nullptr, &b}, u"A, B"},
        {Separador::AntesDoTexto, Juncao::Acrescenta, {&a, nullptr}, u"A"},
        {Separador::AntesDoTexto, Juncao::Acrescenta, {nullptr, &a}, u"A"},
        {Separador::Dobrado, Juncao::Acrescenta, {&a, &b}, u"A, , B"},
        {Separador::Dobrado, Juncao::Acrescenta, {&a, nullptr}, u"A, "},
        {Separador::Dobrado, Juncao::Acrescenta, {nullptr, &a}, u"A"},
        {Separador::Dobrado, Juncao::Acrescenta, {&a, nullptr, &b}, u"A, , , B"},
        {Separador::AntesDeCadaCodigo, Juncao::Substitui, {&a, &b}, u"B"},
        {Separador::AntesDeCadaCodigo, Juncao::Substitui, {&a, nullptr}, u""},
    };
    for (const auto& c : casos) {
        QString acumulado;
        for (const QString* t : c.textos) juntarMotivo(acumulado, t, c.sep, c.juncao);
        EXPECT_EQ(acumulado, QStringView(c.esperado)) << int(c.sep) << " " << int(c.juncao);
    }
}

// Every reader's reading of a line, with the examples of the banks' layouts.
TEST(MotivosLeitura, CadaLeitor) {
    struct Campo {
        int de;
        const char16_t* texto;
    };
    struct {
        const char16_t* leitor;
        int ocorrencia;
        std::vector<Campo> campos;
        Esperado esperado;
    } casos[] = {
        {u"ex_importa_retorno_cobranca_bradesco",
         2,
         {{319, u"0017"}},
         u"Ocorrência aceita, Data de vencimento anterior a data de emissão"},
        {u"bradesco", 2, {{319, u"1799"}}, u"Data de vencimento anterior a data de emissão, "},
        {u"bradesco", 6, {{319, u"00"}}, u""},
        {u"ex_importa_retorno_RedFactoring", 2, {{319, u"00"}}, u"Ocorrência aceita"},
        {u"athena", 2, {{319, u"  00"}}, u"Ocorrência aceita"},
        {u"finaxis", 32, {{319, u"28"}}, u"Código de desconto via TeleFinaxis inválido"},
        {u"itau_jan00", 6, {{378, u"0102"}}, u""},
        {u"ubspactual", 16, {{378, u"21"}}, txt(u"itau_jan00", 16, u"21")},
        {u"sicredi", 28, {{319, u"03"}}, u"Tarifa de protesto"},
        {u"sicredi", 2, {{319, u"03"}}, u"Código da ocorrência inválido"},
        {u"sicredi", 2, {{319, u"A "}}, u"Aceito"},
        {u"caixa", 2, {{80, u"001"}}, u"Movimento sem Beneficiário Correspondente"},
        {u"caixav2", 2, {{80, u"01 "}}, u""},
        {u"caixa", 2, {{80, u" 01"}}, u""},
        {u"caixa", 6, {{80, u"000"}}, u""},
        {u"safra", 9, {{105, u"001"}}, u"MOEDA INVÁLIDA"},
        {u"safrav1", 9, {{105, u"000"}}, u""},
        {u"safra", 9, {{105, u"1  "}}, u""},
        {u"hsbc", 6, {{302, u"93"}}, u"Liquidação Boca de Caixa."},
        // A rejected entry reads the table the bank lists under the settlement.
        {u"hsbc", 3, {{302, u"03"}}, u"CEP do sacado incorreto ou inválido"},
        {u"hsbc", 2, {{302, u"03"}}, u""},
        {u"hsbc", 6, {{302, u"00"}}, u""},
        {u"kobold", 3, {{302, u"0002"}}, u"Código do registro de detalhe inválido"},
        {u"kobold", 3, {{302, u"0003"}}, u"\tCódigo de ocorrência inválido"},
        {u"kobold", 3, {{302, u"0039"}}, u" \tPedido de protesto não permitido para o título"},
        {u"kobold", 3, {{302, u"02  "}}, u""},
        {u"creditpartners", 75, {{378, u"5354"}}, u"Título Recomprado, Título Faturizado"},
        {u"creditpartners", 5, {{378, u"62"}}, u"Baixa por ter sido Recomprado"},
        // An unknown code, then a known one; a known, an unknown and a known one.
        {u"abc_brasil", 3, {{378, u"XX03"}}, txt(u"abc_brasil", 3, u"03")},
        {u"sofisa", 3, {{378, u"XX03"}}, txt(u"sofisa", 3, u"03")},
        {u"correspondente_autbank",
         3,
         {{378, u"03XX04"}},
         txt(u"abc_brasil", 3, u"03") + virgula + txt(u"abc_brasil", 3, u"04")},
        {u"sofisa_v2",
         3,
         {{378, u"03XX04"}},
         txt(u"sofisa", 3, u"03") + virgula + virgula + txt(u"sofisa", 3, u"04")},
        {u"daycoval", 3, {{378, u"XX03XX"}}, txt(u"daycoval", 3, u"03")},
        // Fibra: a found text after something gathered gets ", " twice; an unknown code leaves one.
        {u"fibra", 3, {{302, u"0104"}}, u"CARTEIRA INVÁLIDA, , CÓDIGO OCORRÊNCIA INVÁLIDA"},
        {u"fibra", 3, {{302, u"01"}}, u"CARTEIRA INVÁLIDA"},
        {u"fibrav3", 3, {{378, u"XX03"}}, txt(u"fibrav3", 3, u"03")},
        {u"fibrav4", 3, {{378, u"03XX"}}, txt(u"fibrav3", 3, u"03") + virgula},
        // Votorantim reads the field twice, two and four characters, into one text.
        {u"votorantim",
         3,
         {{367, u"0304"}},
         txt(u"votorantim.2", 3, u"03") + virgula + txt(u"votorantim.2", 3, u"04") + virgula},
        {u"votorantim", 25, {{367, u"1313"}}, u"SOLICITA A PRORROGAÇÃO DO VENCIMENTO PARA:"},
        {u"votorantim",
         24,
         {{367, u"31113160"}},
         txt(u"votorantim.4", 24, u"3111") + virgula + txt(u"votorantim.4", 24, u"3160")},
        // Citibank: 06/01 replaces what the other codes gathered; "any other" serves an unlisted occurrence.
        {u"citibank", 6, {{302, u"0201"}}, u"Por saldo"},
        {u"citibank", 6, {{302, u"0102"}}, u"Por saldo, Por conta"},
        {u"citibank", 2, {{302, u"49"}}, u"Sigla UF incompatível com o CEP"},
        {u"citibank", 6, {{302, u"49"}}, u""},
        // The occurrence field is the code.
        {u"banestes", 3, {{109, u"03"}}, u"CEP inválido - Não temos cobrador - Cobrador não Localizado"},
        {u"banestes", 16, {{109, u"16"}}, u""},
        {u"paulista", 79, {{109, u"79"}}, u"Falta Nome do Sacado"},
        {u"paulista", 4, {{109, u"04"}}, u""},
        {u"industrial_brasil", 16, {{87, u"39"}}, u"Título em cartório"},
        {u"brasil", 6, {{87, u"01"}}, u"Liquidação Normal"},
        {u"bic", 2, {{135, u"15"}}, u"Título duplicado"},
        {u"indusval", 2, {{334, u"81"}}, u"Movimentac?o para Titulo Baixado"},
        // Trend Bank matches the occurrence as the two characters of 109-110.
        {u"trend_bank", 27, {{109, u"27"}, {302, u"0000"}}, u"Instrução Aprovada"},
        {u"trend_bank", 3, {{109, u"3 "}, {302, u"0000"}}, u""},
        {u"trend_bank", 6, {{109, u"06"}, {302, u"0000"}}, u""},
        // Flags: Nordeste takes each flag as a code (32 has no text and still gets its separator); Rural
        // adds only the texts it has.
        {u"banconordeste", 2, {{280, u"1"}, {312, u"1"}}, u"Falta valor do IOC, Falta estado"},
        {u"banconordeste", 2, {{280, u"1"}, {311, u"1"}}, u"Falta valor do IOC, "},
        {u"rural",
         2,
         {{334, u"1"}, {389, u"1"}},
         txt(u"rural", 2, u"01") + virgula + txt(u"rural", 2, u"56")},
        {u"rural", 2, {{334, u"1"}, {357, u"1"}}, txt(u"rural", 2, u"01")},
        {u"prosper", 3, {{378, u"0102"}}, u"-, -"},
        {u"prosper", 2, {{378, u"0102"}}, u""},
        {u"unibanco", 2, {{380, u"05"}}, u"Tipo de transação / código do movimento inválido"},
        {u"pine", 2, {{350, u"99"}}, u"OUTROS"},
        {u"voiter", 3, {{378, u"55"}}, u"CEP irregular"},
        {u"rendimento", 16, {{378, u"39"}}, u"Título em cartório"},
        {u"factoring_na", 39, {{319, u"27"}}, u"Instrução não Permitida para a Conta"},
        {u"santander", 3, {{378, u"03"}}, u""},
    };
    for (const auto& c : casos) {
        Linha400 linha(u'1');
        for (const Campo& f : c.campos) linha.em(f.de, QString::fromUtf16(f.texto));
        EXPECT_EQ(decodificarMotivo(leiturasMotivo(c.leitor), c.ocorrencia, QString(linha)), c.esperado.texto)
            << QString::fromUtf16(c.leitor).toStdString() << " " << c.ocorrencia;
    }
}

TEST(MotivosLeitura, LimiteELinhaCurta) {
    const LeituraMotivo leitura{.de = 319, .ate = 338, .tabela = u"bradesco", .limite = 10};
    EXPECT_EQ(decodificarMotivo(leitura, 2, QString(Linha400(u'1').em(319, QStringLiteral("0017")))),
              u"Ocorrência");
    // A line that ends inside the field reads what is there.
    EXPECT_EQ(decodificarMotivo(leiturasMotivo(u"bradesco"), 2, QString(319, u' ') + QStringLiteral("00")),
              u"Ocorrência aceita");
    EXPECT_EQ(decodificarMotivo(leiturasMotivo(u"bradesco"), 2, u"1"), u"");
}

// Real files of other programs (COBRANCA_VALIDACAO or the team's shared corpus; skipped without it): the
// Bradesco layout fills unused reasons with zeros, and "00" is a reason with a text on occurrence 02, so
// each pair repeats it, as the bank's own reader shows it.
TEST(MotivosLeitura, ArquivosReais) {
    QDir pasta(qEnvironmentVariable("COBRANCA_VALIDACAO", "/work/shared/validation"));
    if (!pasta.cd("files")) GTEST_SKIP() << "sem a pasta de validação";
    QFile f(pasta.filePath("237_400_ret_cnabphp_1.ret"));
    if (!f.open(QIODevice::ReadOnly)) GTEST_SKIP() << "sem o arquivo Bradesco";
    QStringList motivos;
    for (QByteArray l : f.readAll().split('\n')) {
        if (l.endsWith('\r')) l.chop(1);
        const QString linha = QString::fromLatin1(l);
        if (linha.startsWith(u'1') && linha.mid(108, 2) == u"02")
            motivos << decodificarMotivo(leiturasMotivo(u"bradesco"), 2, linha);
    }
    const QString aceita = txt(u"bradesco", 2, u"00");
    EXPECT_EQ(motivos, QStringList{QStringList(5, aceita).join(virgula)});
}
