// The record builder and the writer skeleton, on small layouts of the tests' own and on the catalogue.
#include "apoio_remessa.h"
#include "remessa/escritor.h"
#include "remessa/registro.h"
#include "remessa/servicos.h"
#include "session/erros.h"
#include "text/campos.h"
#include "text/windows1252.h"

#include <QDir>
#include <set>

using namespace cobranca;
using namespace cobranca::remessa;
using namespace teste_remessa;

namespace {

// Each case pairs a record with the message verificarRegistro must return, empty when the record
// is valid. The message names the record, then the first field that breaks a rule and what was
// expected there: a gap (1 ends at 1, so 2 is due, not 3), an overlap (1–4 then 4–10, so 5 is
// due), a literal whose length differs from its span, a rule wider than its span, or a record that
// stops short of its size. larguraLivre lets Z(2) sit in a three-position field, and the "cauda"
// record, given 401 as its fourth member, is accepted with one field spanning 401–444.
TEST(VerificarRegistro, ApontaAPrimeiraLinhaErrada) {
    struct Caso {
        Registro registro;
        const char* erro; // empty: valid
    } casos[] = {
        {{"ok", 10, {{1, 1, u"0"}, {2, 5, Z(4, "A")}, {6, 10, espacos}}}, ""},
        {{"lacuna", 10, {{1, 1, u"0"}, {3, 10, espacos}}}, "lacuna: campo 3–10: esperado início em 2"},
        {{"sobreposto", 10, {{1, 4, zeros}, {4, 10, espacos}}},
         "sobreposto: campo 4–10: esperado início em 5"},
        {{"literal", 10, {{1, 2, u"0"}, {3, 10, espacos}}}, "literal: campo 1–2: literal de 1 caracteres"},
        {{"largura", 10, {{1, 3, N(4, "A")}, {4, 10, espacos}}}, "largura: campo 1–3: largura 4 na regra"},
        {{"curto", 10, {{1, 9, espacos}}}, "curto: termina na posição 9, esperado 10"},
        {{"livre", 10, {{1, 3, Z(2, "A").larguraLivre()}, {4, 10, espacos}}}, ""},
        {{"cauda", 444, {{401, 444, Z(44, "A")}}, 401}, ""},
    };
    // The expected messages hold the non-ASCII dash "–", so they are decoded as UTF-8 before
    // comparing.
    for (const Caso& c : casos) EXPECT_EQ(verificarRegistro(c.registro), QString::fromUtf8(c.erro));
}

// Every registered variant must carry its own name and at least one item, and every record it
// reaches must pass verificarRegistro; the built writers of the catalogue are then matched against
// the registered names.
TEST(VerificarRegistro, TodasAsVariantesDoCatalogo) {
    // Registered names are kept so that each built writer's variant can be looked up in them
    // below.
    std::set<std::string> registradas;
    for (const VarianteRegistrada& v : variantesRegistradas()) {
        registradas.insert(v.nome);
        const Variante& variante = v.obter();
        EXPECT_EQ(variante.nome, QLatin1StringView(v.nome));
        EXPECT_FALSE(variante.itens.empty()) << v.nome;
        // registrosDa yields each record the variant reaches; a record that fails verification is
        // reported together with the variant's name.
        for (const Registro* r : registrosDa(variante)) EXPECT_EQ(verificarRegistro(*r), QString()) << v.nome;
    }
    // Every built writer of the catalogue runs a registered variant, and no variant lacks its export.
    size_t construidos = 0;
    for (const EscritorCatalogo& e : catalogoRemessa()) {
        // Unbuilt writers are skipped, since they run no variant.
        if (!e.construido()) continue;
        ++construidos;
        EXPECT_TRUE(registradas.count(e.variante)) << e.variante;
        const QString nome = QString::fromLatin1(e.variante);
        // The lookup accepts both the full export name, with the "ex_gera_remessa_cobranca_"
        // prefix, and the bare name in upper case, and both must lead to the same function as the
        // catalogue entry.
        EXPECT_EQ(escritorRemessa(QStringLiteral("ex_gera_remessa_cobranca_") + nome), e.funcao);
        EXPECT_EQ(escritorRemessa(nome.toUpper()), e.funcao);
    }
    // Each built writer's variant is registered, and the Catalogo test below checks that catalogue
    // names are unique, so equal counts leave no registered variant without a built writer.
    EXPECT_EQ(registradas.size(), construidos);
    // An unknown name finds no writer and gives nullptr rather than throwing.
    EXPECT_EQ(escritorRemessa(u"nenhum"), nullptr);
}

// Every writer of the system is in the catalogue once; the built ones are exported and found by name,
// the others are not.
TEST(Catalogo, TodosOsEscritoresEQuaisEstaoConstruidos) {
    // Every writer name is written out here, so adding or dropping an entry in the catalogue fails
    // this test until this list changes with it.
    const std::set<std::string> todos = {"abc_brasil",
                                         "abc_brasilv2",
                                         "athena",
                                         "banconordeste",
                                         "banespa",
                                         "banestes",
                                         "bic",
                                         "bocombbm",
                                         "bradesco",
                                         "bradesco_factoring",
                                         "bradesco_sacador",
                                         "bradesco_sacador_registro7",
                                         "brasil",
                                         "brasil_cbr641_7pos",
                                         "caixa",
                                         "caixav2",
                                         "citibank",
                                         "cnab240",
                                         "correspondente_autbank",
                                         "creditpartners",
                                         "cruzeirodosul",
                                         "daycoval",
                                         "daycoval_102018",
                                         "daycovalv1",
                                         "daycovalv2",
                                         "factoring_na",
                                         "fibra",
                                         "fibra_v3",
                                         "fibra_v4",
                                         "fibra_v5",
                                         "fidcs_exodus",
                                         "finaxis",
                                         "hsbc",
                                         "industrial_brasil",
                                         "industrial_brasilv2",
                                         "industrial_brasilv3",
                                         "indusval",
                                         "intercap",
                                         "itau",
                                         "itau_jan00",
                                         "itau_jan00Evolut",
                                         "kobold",
                                         "ouribank",
                                         "paulista",
                                         "pine",
                                         "prosper",
                                         "qi_quata",
                                         "real",
                                         "rendimento",
                                         "rendimento_v2",
                                         "rural",
                                         "safra",
                                         "safrav1",
                                         "safrav2",
                                         "safrav3",
                                         "santander",
                                         "santanderV2_0",
                                         "sicoob",
                                         "sicredi",
                                         "sicrediv1",
                                         "sifra_bradesco",
                                         "sifra_opiniao",
                                         "sofisa",
                                         "sofisav2",
                                         "sofisav2_sacador",
                                         "sofisav3_sacador",
                                         "sofisav4_sacador",
                                         "sulinvest",
                                         "trend_bank",
                                         "ubspactual",
                                         "unibanco",
                                         "uy3",
                                         "vale_cred",
                                         "voiter",
                                         "votorantim",
                                         "zfac"};
    // Checks the literal list itself: a name typed twice would shrink the set below 76 and go
    // unnoticed otherwise.
    ASSERT_EQ(todos.size(), 76u);
    // A failed insert means the catalogue holds the same name twice.
    std::set<std::string> nomes;
    // The report of which writers are built is kept as the test property "catalogo".
    QStringList lista;
    for (const EscritorCatalogo& e : catalogoRemessa()) {
        EXPECT_TRUE(nomes.insert(e.variante).second) << e.variante;
        EXPECT_TRUE(todos.count(e.variante)) << e.variante;
        const QString nome = QString::fromLatin1(e.variante);
        lista.append(nome +
                     (e.construido() ? QStringLiteral(": construído") : QStringLiteral(": não construído")));
        // Only built writers can be found by their bare name; unbuilt ones give nullptr.
        EXPECT_EQ(escritorRemessa(nome) != nullptr, e.construido()) << e.variante;
        // linhaCatalogo returns the address of the very catalogue entry, built or not.
        EXPECT_EQ(linhaCatalogo(nome), &e);
        // A refusal text, when present, must have no leading or trailing blanks.
        if (e.recusa)
            EXPECT_EQ(QString::fromUtf16(e.recusa).trimmed(), QString::fromUtf16(e.recusa)) << e.variante;
    }
    // The catalogue must hold exactly the listed names, no more and no fewer.
    EXPECT_EQ(nomes, todos);
    ::testing::Test::RecordProperty("catalogo", lista.join(u'\n').toStdString());
    // For voiter, item 2 has its own refusal naming CNAB444, while item 3 gets the generic text
    // with the bank's name.
    const EscritorCatalogo* voiter = linhaCatalogo(u"voiter");
    ASSERT_NE(voiter, nullptr);
    EXPECT_EQ(voiter->mensagemRecusa(2), "Layout \"CNAB444\" não disponível para o Banco Voiter.");
    EXPECT_EQ(voiter->mensagemRecusa(3), "Layout não disponível para o Banco Voiter.");
    const EscritorCatalogo* real = linhaCatalogo(u"real");
    ASSERT_NE(real, nullptr);
    // real accepts every item tried, from -1 through 3.
    for (int item : {-1, 0, 1, 2, 3}) EXPECT_TRUE(real->aceita(item));
}

// alterarRegistro swaps whole fields for new rules, or splits one field into pieces that together
// fill it.
TEST(AlterarRegistro, SubstituiCamposInteirosEDivideUmCampo) {
    const Registro base{"base", 10, {{1, 1, u"0"}, {2, 5, Z(4, "A")}, {6, 10, espacos}}};
    // Here 2–5 is replaced outright and 6–10 is split into 6–7 and 8–10, so the result has the
    // fields 1, 2–5, 6–7 and 8–10.
    const Registro r = alterarRegistro(base, {{8, 10, u"FIM"}, {6, 7, u"XY"}, {2, 5, zeros}});
    // 6–10 is split into two fields; the replacements may come in any order.
    ASSERT_EQ(r.campos.size(), 4u);
    EXPECT_EQ(verificarRegistro(r), QString());
    EXPECT_EQ(r.campos[1].regra.ajuste, Ajuste::Zeros);
    EXPECT_EQ(r.campos[2].regra.fonte.texto, u"XY");
    // A replacement that starts inside a field (3–5) or runs past a field's end (2–6) throws
    // std::logic_error.
    EXPECT_THROW(alterarRegistro(base, {{3, 5, zeros}}), std::logic_error);
    EXPECT_THROW(alterarRegistro(base, {{2, 6, zeros}}), std::logic_error);
}

// A three-field layout of the test's own, to see the builder's rules apart from any bank.
class Construtor : public TesteRemessa {
protected:
    // The layout keeps pointers to the member records, so each test can assign detalhe after
    // construction and gerar still uses the new rules.
    Construtor() {
        cabecalho = {"cabeçalho", 10, {{1, 1, u"0"}, {2, 10, espacos}}};
        // The counter gives the number of the record being written: with a header, two details and
        // this trailer, it writes 000004.
        trailer = {"trailer", 10, {{1, 1, u"9"}, {2, 4, espacos}, {5, 10, Z(6, contador())}}};
        leiaute.cabecalho = {{&cabecalho}};
        leiaute.porLinha = {{&detalhe}};
        leiaute.trailer = {{&trailer}};
        variante.nome = "teste";
        variante.catalogo = &catalogo;
        // The single item LayoutCnab400 maps to this layout.
        variante.itens = {{LayoutCnab400, &leiaute}};
    }
    // gerarRemessa takes a pointer to a pointer to the job, so a local pointer is made on each
    // call.
    void gerar() {
        TF_ArquivoRemessaDetalhe* p = &job;
        gerarRemessa(&p, variante);
    }
    // detalhe starts empty; each test fills it before calling gerar.
    Registro cabecalho, detalhe, trailer;
    Leiaute leiaute;
    // The two bank names appear in the refusal messages of RecusaDeLayoutEsvaziaOArquivoExistente:
    // item 0 names "o Banco 240", other refused items name "o Banco de Teste".
    EscritorCatalogo catalogo{
        "teste",        u"",     item(1), u"0, 1, 9", Numeracao::Linhas, u"o Banco de Teste",
        u"o Banco 240", nullptr, nullptr};
    Variante variante;
};

// Two rows go through the same detail, so each rule's treatment of a short value and of a long one
// can be read side by side.
TEST_F(Construtor, ZESCrescemNEACortam) {
    detalhe = {"detalhe",
               13,
               {{1, 1, u"1"},
                {2, 4, Z(3, "X")},
                {5, 7, S(3, "X")},
                {8, 10, N(3, "X")},
                {11, 13, A(3, "X").maiusculas().limpa()}}};
    // "12" gives Z "012", S "12 ", N "012" and A "12 ", so the record is 1012 12 012 12 and
    // exactly 13 positions long.
    job.dados.adicionarLinha({{"X", "12"}});
    // "ção45" has five characters, so the Z and S fields take five positions each and this record
    // comes out 17 long instead of 13.
    job.dados.adicionarLinha({{"X", "ção45"}});
    gerar();
    // Over-long values make the record longer without any message being shown.
    EXPECT_TRUE(mensagens().isEmpty());
    // "12": every rule fills its width. "ção45": Z and S write the whole text and push what follows;
    // N and A keep their three positions (A upper-cases a–z only, then cleans).
    compararRegistros(registros(), {
                                       "0         ",
                                       "1012"
                                       "12 "
                                       "012"
                                       "12 ",
                                       "1ção45"
                                       "ção45"
                                       "ção"
                                       "caO",
                                       "9   000004",
                                   });
}

// Translation table: "DM" becomes "01", and any other value becomes "99" (row two's "XX" proves
// the default).
constexpr Par kEspecies[] = {{u"DM", u"01"}};
constexpr Traducao kEspecie(kEspecies, u"99");

TEST_F(Construtor, VocabularioDosCampos) {
    detalhe = {"detalhe",
               35,
               {
                   {1, 1, u"1"},
                   {2, 4, S(3, "T").ultimos(3)},
                   {5, 6, S(2, "T").trecho(2, 2)},
                   {7, 12, F(6, "V")},
                   {13, 16, Z(4, "V").arredondado()},
                   {17, 20, Z(4, "N").inteiro()},
                   {21, 22, S(2, "E").traduzida(kEspecie)},
                   {23, 24, S(2, texto(u"SI")).salvo(vale<"C", 1>, u"NO")},
                   {25, 27, Z(3, linhaDados(2))},
                   {28, 30, Z(3, contador())},
                   {31, 33, Z(3, parametro("CODIGO_BANCO"))},
                   {34, 35, S(2, rascunho(0))},
               }};
    // Worked out once per row, before its records.
    variante.prepararLinha = [](Contexto& c) { c.rascunho[0] = c.texto("E").first(1).toString() + u'x'; };
    // The parameter is read by parametro("CODIGO_BANCO") in positions 31–33.
    job.dados.parametros["CODIGO_BANCO"] = "341";
    // Row one: ultimos(3) of ABCDE gives CDE, trecho(2,2) gives BC, F writes 12.5 as 001250,
    // arredondado writes 0013, inteiro turns "0042" into 0042, DM translates to 01, C=1 makes
    // salvo write NO, linhaDados(2) and the counter both give 002, and the scratch value is Dx.
    job.dados.adicionarLinha({{"T", "ABCDE"}, {"V", "12.5"}, {"N", "0042"}, {"E", "DM"}, {"C", "1"}});
    // Row two: AB is padded to "AB " and trecho(2,2) to "B ", the comma in 7,25 is read as the
    // decimal point (000725 and 0007), " 7 " is trimmed to 0007, XX falls to 99, and C=0 keeps SI.
    job.dados.adicionarLinha({{"T", "AB"}, {"V", "7,25"}, {"N", " 7 "}, {"E", "XX"}, {"C", "0"}});
    gerar();
    compararRegistros(registros(), {
                                       "0         ",
                                       "1CDEBC0012500013004201NO002002341Dx",
                                       "1AB B 0007250007000799SI003003341Xx",
                                       "9   000004",
                                   });
}

// A strict integer field refuses a fraction, trailing letters and exponent notation, each time
// quoting the value in the message.
TEST_F(Construtor, InteiroEstritoRecusaFracaoEParametroAusenteNomeiaODataset) {
    detalhe = {"detalhe", 5, {{1, 1, u"1"}, {2, 5, Z(4, "N").inteiro()}}};
    for (const char* n : {"12.5", "12a", "1e3"}) {
        // The data set is cleared so each try holds only the one bad row.
        job.dados.limpar();
        job.dados.adicionarLinha({{"N", n}});
        try {
            gerar();
            ADD_FAILURE() << n;
        } catch (const Erro& e) {
            EXPECT_EQ(e.mensagem(), QStringLiteral("'%1' não é um valor inteiro válido.").arg(n));
        }
    }
    // Blanks around a signed number are ignored, and an empty text counts as 0.
    EXPECT_EQ(Contexto::lerInteiroEstrito(u" -12 "), -12);
    EXPECT_EQ(Contexto::lerInteiroEstrito(u""), 0);

    detalhe = {"detalhe", 4, {{1, 1, u"1"}, {2, 4, Z(3, parametro("SEQUENCIAL_REMESSA"))}}};
    // The data set's name, given as its second argument, is what prefixes the missing-parameter
    // message.
    DataSetMemoria dados({"N"}, "qryRemessaCNAB400");
    dados.adicionarLinha({{"N", "1"}});
    job.dados = dados;
    // The inner catch checks the message and rethrows, so EXPECT_THROW still sees the Erro.
    EXPECT_THROW(
        try { gerar(); } catch (const Erro& e) {
            EXPECT_EQ(e.mensagem(), "qryRemessaCNAB400: Parâmetro 'SEQUENCIAL_REMESSA' não encontrado.");
            throw;
        },
        Erro);
}

// A name put together at run time, in the same buffer as another name before it, reads its own column.
TEST_F(Construtor, ColunaPeloNomeENaoPeloEndereco) {
    detalhe = {"detalhe", 5, {{1, 1, u"1"}, {2, 5, S(4, calc([](QStringView, Contexto& c) {
                                                         char nome[8] = "COL_A";
                                                         QString r = c.texto(nome).toString();
                                                         // The buffer keeps its address but now reads COL_B;
                                                         // a lookup keyed on the pointer would return "aa"
                                                         // again, giving 1aaaa instead of 1aabb.
                                                         nome[4] = 'B';
                                                         return r + c.texto(nome).toString();
                                                     }))}}};
    job.dados.adicionarLinha({{"COL_A", "aa"}, {"COL_B", "bb"}});
    gerar();
    EXPECT_EQ(registros().value(1), "1aabb");
}

// The fake services answer from their own maps and record each call in order.
TEST_F(Construtor, ConsultasAoBancoPelosServicosInstalados) {
    servicos->digitos["123"] = "7";
    servicos->mensagens[5] = "linha 1";
    detalhe = {"detalhe", 3, {{1, 1, u"1"}, {2, 3, S(2, calc([](QStringView, Contexto& c) {
                                                         // mensagemBoleto gives an optional; "linha 1" yields
                                                         // its first letter "l", after the Kobold digit "7",
                                                         // so positions 2–3 read "7l".
                                                         const auto m = c.servicos().mensagemBoleto(5);
                                                         return c.servicos().digitoKobold("123") +
                                                                (m ? m->first(1) : QString());
                                                     }))}}};
    job.dados.adicionarLinha({{"X", "1"}});
    gerar();
    EXPECT_EQ(registros().value(1), "17l");
    // The calls are logged in the order the calculation makes them: the message first, then the
    // digit.
    EXPECT_EQ(servicos->chamadas, QStringList({"mensagem 5", "kobold 123"}));
}

// Markers in an observation text are replaced from the title's data and the rebate value.
TEST(ObservacaoBoleto, MarcadoresEAbatimento) {
    // A value set to nullopt leaves its marker in place, while an empty string removes it (cliente
    // /9). With a rebate, both markers take the sentence with the amount written as 1.234,50; a
    // lone upper-case marker is left alone, and a rebate of 0 removes the lower-case one. Only
    // lower-case <numero nota> is filled, and inserted text is not searched again for markers.
    const struct {
        const char* texto;
        DadosObservacao dados;
        double abatimento;
        const char* esperado;
    } casos[] = {
        {"NF <numero nota>, pedido <numero pedido>, cliente <codigo cliente>/<codigo agente>.",
         {QString("123"), std::nullopt, QString(""), QString("9")},
         0,
         "NF 123, pedido <numero pedido>, cliente /9."},
        // The sentence goes in place of the first place-holder in any case while a lower-case one is left.
        {"A<VALOR ABATIMENTO>B<valor abatimento>",
         {},
         1234.5,
         "A Conceder Abatimento de 1.234,50 sobre o Valor do TítuloB Conceder Abatimento de 1.234,50 sobre o "
         "Valor do Título"},
        {"A<VALOR ABATIMENTO>", {}, 10, "A<VALOR ABATIMENTO>"},
        {"<NUMERO NOTA>/<numero nota>", {QString("12345")}, 0, "<NUMERO NOTA>/12345"},
        {"<numero nota><valor abatimento>", {QString("<numero nota>")}, 0, "<numero nota>"},
    };
    for (const auto& c : casos)
        EXPECT_EQ(preencherObservacao(QString::fromUtf8(c.texto), c.dados, c.abatimento),
                  QString::fromUtf8(c.esperado))
            << c.texto;
}

// The column is declared but holds no rows, so only the header and trailer are written and the
// trailer counts 000002.
TEST_F(Construtor, SemLinhasCabecalhoETrailer) {
    detalhe = {"detalhe", 10, {{1, 10, S(10, "X")}}};
    job.dados.adicionarColuna("X");
    gerar();
    compararRegistros(registros(), {"0         ", "9   000002"});
}

TEST_F(Construtor, CaractereForaDoWindows1252ViraInterrogacaoSemMudarOComprimento) {
    detalhe = {"detalhe", 10, {{1, 10, A(10, "X").maiusculas().limpa()}}};
    job.dados.adicionarLinha({{"X", QStringLiteral("a中b\U0001F600é")}});
    gerar();
    const QByteArray b = bytes();
    // Every record ends in CRLF.
    EXPECT_EQ(b, QByteArray("0         \r\nA?B??e    \r\n9   000003\r\n"));
}

// Each character comes out as the text routines turn it, whether it falls among ASCII characters copied
// eight at a time or not, in every combination of upper-casing and clean-up.
TEST_F(Construtor, CadaCaractereComoAsRotinasDeTexto) {
    QString todos;
    // The text covers 0x20 through 0x17F, the euro sign, a CJK character, a–z and straight quotes,
    // so that the ASCII, Latin-1, beyond-Latin-1 and unmappable cases all occur.
    for (char16_t c = 0x20; c < 0x180; ++c) todos += QChar(c);
    todos += u"\u20AC\u4E2Dabcdefghijklmnopqrstuvwxyz\"'\"'";
    // All four combinations of upper-casing and clean-up are tried.
    const Regra regras[] = {raw("X"), raw("X").maiusculas(), raw("X").limpa(), raw("X").maiusculas().limpa()};
    for (const Regra& g : regras)
        for (int deslocamento = 0; deslocamento < 8; ++deslocamento) {
            const QString valor = QString(deslocamento, u'a') + todos;
            QByteArray esperado;
            // The expected bytes apply maiusculaAZ, then TrocaCaractereEspecial, then
            // paraByteWindows1252 to each UTF-16 unit, and the writer must produce the same bytes.
            for (QChar c : valor) {
                char16_t u = c.unicode();
                if (g.maiusculo) u = maiusculaAZ(u);
                if (g.limpo) u = TrocaCaractereEspecial(u);
                esperado += paraByteWindows1252(u);
            }
            detalhe = {"detalhe", int(valor.size()), {{1, int(valor.size()), g}}};
            job.dados.limpar();
            job.dados.adicionarLinha({{"X", valor}});
            gerar();
            // The first 12 bytes are the ten-position header and its CRLF.
            EXPECT_EQ(bytes().mid(12, esperado.size()), esperado)
                << "maiúsculas " << g.maiusculo << " limpa " << g.limpo << " deslocamento " << deslocamento;
        }
}

// A missing column aborts the detail before any of it is written; the header stays in the file and
// no message is shown.
TEST_F(Construtor, ColunaAusenteFechaOArquivoComOQueFoiEscrito) {
    detalhe = {"detalhe", 10, {{1, 5, S(5, "X")}, {6, 10, S(5, "NAO_EXISTE")}}};
    job.dados.adicionarLinha({{"X", "A"}});
    try {
        gerar();
        ADD_FAILURE() << "sem erro";
    } catch (const Erro& e) {
        // The message carries the data set's name as a prefix.
        EXPECT_EQ(e.mensagem(), "qryRemessaCNAB400: Campo 'NAO_EXISTE' não encontrado.");
    }
    EXPECT_EQ(bytes(), QByteArray("0         \r\n"));
    EXPECT_TRUE(mensagens().isEmpty());
}

TEST_F(Construtor, RegistroGravadoCampoACampoDeixaOTrechoMontado) {
    // With the record's last member set to true, fields are written one by one, so the first
    // field's "A    " reaches the file without a line end before the error is raised.
    detalhe = {"detalhe", 10, {{1, 5, S(5, "X")}, {6, 10, S(5, "NAO_EXISTE")}}, 1, true};
    job.dados.adicionarLinha({{"X", "A"}});
    EXPECT_THROW(gerar(), Erro);
    EXPECT_EQ(bytes(), QByteArray("0         \r\nA    "));
}

// A folder that does not exist raises an Erro naming the path; nothing is shown to the user and no
// file is created.
TEST_F(Construtor, PastaInexistenteChegaAoChamadorSemMensagem) {
    detalhe = {"detalhe", 10, {{1, 10, S(10, "X")}}};
    job.arquivo = pasta.filePath("nao/existe/REMESSA.TXT");
    try {
        gerar();
        ADD_FAILURE() << "sem erro";
    } catch (const Erro& e) {
        EXPECT_TRUE(e.mensagem().contains("nao/existe/REMESSA.TXT")) << e.mensagem().toStdString();
    }
    EXPECT_TRUE(mensagens().isEmpty());
    EXPECT_FALSE(QFile::exists(job.arquivo));
}

// A refused layout shows exactly one error message, throws nothing, and leaves the old file in
// place but empty.
TEST_F(Construtor, RecusaDeLayoutEsvaziaOArquivoExistente) {
    detalhe = {"detalhe", 10, {{1, 10, S(10, "X")}}};
    {
        QFile f(job.arquivo);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("conteúdo antigo");
    }
    // recusaItem2 supplies the message for item 2; items 3 and -1 get the generic text, and item 0
    // names CNAB240 and "o Banco 240".
    catalogo.recusaItem2 = u"Layout \"CNAB444\" não disponível para o Banco de Teste.";
    const struct {
        int item;
        const char* mensagem;
    } casos[] = {
        {0, "Layout \"CNAB240\" não disponível para o Banco 240."},
        {2, "Layout \"CNAB444\" não disponível para o Banco de Teste."},
        {3, "Layout não disponível para o Banco de Teste."},
        {-1, "Layout não disponível para o Banco de Teste."},
    };
    for (const auto& c : casos) {
        // The shown messages are cleared before each case so that each refusal is counted on its
        // own.
        roteiro->exibidas.clear();
        job.layout = c.item;
        gerar();
        ASSERT_EQ(roteiro->exibidas.size(), 1);
        EXPECT_EQ(roteiro->exibidas[0].texto, QString::fromUtf8(c.mensagem));
        EXPECT_EQ(roteiro->exibidas[0].tipo, erro);
        EXPECT_TRUE(QFile::exists(job.arquivo));
        EXPECT_EQ(bytes(), QByteArray());
    }
}

// N fits any calculated text, and larguraLivre allows a rule narrower than its field, but a record
// that leaves a gap throws std::logic_error when it is generated.
TEST_F(Construtor, CampoCalculadoDeLarguraErradaEhFalhaDaTabela) {
    detalhe = {"detalhe", 10, {{1, 10, N(10, calc([](QStringView, Contexto&) { return QString("X"); }))}}};
    job.dados.adicionarLinha({{"X", "A"}});
    EXPECT_NO_THROW(gerar()); // N fits whatever the calculation returns
    detalhe = {"detalhe", 10, {{1, 10, N(9, "X").larguraLivre()}}};
    EXPECT_NO_THROW(gerar()); // a width the bank's layout asks for on purpose
    detalhe = {"detalhe", 10, {{1, 5, N(5, "X")}, {6, 9, espacos}}};
    // Fields 1–5 and 6–9 end at 9 in a ten-position record.
    EXPECT_THROW(gerar(), std::logic_error); // a hole in the table
}

// lerInteiro trims blanks and rounds: 2.6 gives 3, 0,5 gives 0. lerNumero takes either comma or
// dot as the decimal mark, but throws an Erro when both appear, as in 1.234,5.
TEST(LerNumeros, InteirosENumeros) {
    EXPECT_EQ(Contexto::lerInteiro(u""), 0);
    EXPECT_EQ(Contexto::lerInteiro(u" 0200 "), 200);
    EXPECT_EQ(Contexto::lerInteiro(u"2.6"), 3);
    EXPECT_EQ(Contexto::lerInteiro(u"0,5"), 0); // ties to even, as the platform rounds
    EXPECT_EQ(Contexto::lerInteiro(u"-7"), -7);
    EXPECT_DOUBLE_EQ(Contexto::lerNumero(u"2,46"), 2.46);
    EXPECT_DOUBLE_EQ(Contexto::lerNumero(u"2.46"), 2.46);
    EXPECT_THROW(Contexto::lerInteiro(u"A1"), Erro);
    EXPECT_THROW(Contexto::lerNumero(u"1.234,5"), Erro);
}

} // namespace
