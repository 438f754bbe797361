// The CNAB 240 readers (generic and Sicoob) on files built here from the segment positions: one staged
// row per title from its T and U, the lines that do not pair noted and left out, and the files that are
// not a whole CNAB 240 return of the bank refused before anything is staged.
#include "fixture_retorno.h"
#include "retorno/despacho.h"
#include "retorno/leitor_cnab240.h"
#include "session/consulta.h"

#include <gtest/gtest.h>

using namespace cobranca;
using namespace teste_retorno;

namespace {

using Linha240 = LinhaFixa<240>;

// A record of the bank in lot 1, its record type at position 8.
Linha240 registro240(const QString& banco, QChar registro) {
    Linha240 l(u' ');
    l.em(1, banco).em(4, "0001").em(8, QString(registro));
    return l;
}

QString cabecalhoArquivo(const QString& banco, const char* operacao = "2") {
    return registro240(banco, u'0').em(4, "0000").em(143, QLatin1String(operacao)).em(144, "15032024");
}
QString cabecalhoLote(const QString& banco, const char* credito = "18032024") {
    return registro240(banco, u'1').em(9, "T01").em(200, QLatin1String(credito));
}
QString trailerLote(const QString& banco, int registros) {
    return registro240(banco, u'5').numero(18, 23, registros);
}
QString trailerArquivo(const QString& banco, int registros) {
    return registro240(banco, u'9').em(4, "9999").numero(18, 23, 1).numero(24, 29, registros);
}

// One title's T and U, with the fields the tests vary.
struct Titulo {
    int ocorrencia = 6;
    qint64 conta = ContaBradesco, titulo = TituloSimples;
    QString nossoNumero = "12345";
    qint64 pago = 12345, despesa = 250;
    QString movimento = "15032024", credito = "19032024";

    QString t(const QString& banco, int sequencia) const {
        Linha240 l = registro240(banco, u'3');
        l.numero(9, 13, sequencia).em(14, "T").numero(16, 17, ocorrencia);
        l.numero(24, 35, 12345).em(38, nossoNumero);
        l.numero(106, 115, conta).numero(116, 130, titulo);
        return l;
    }
    QString u(const QString& banco, int sequencia) const {
        Linha240 l = registro240(banco, u'3');
        l.numero(9, 13, sequencia).em(14, "U").numero(16, 17, ocorrencia);
        l.numero(78, 92, pago).numero(108, 122, despesa);
        l.em(138, movimento).em(146, credito);
        return l;
    }
};

// A whole file of one lot with these titles.
QStringList arquivo240(const QString& banco, const std::vector<Titulo>& titulos,
                       const char* creditoLote = "18032024") {
    QStringList l{cabecalhoArquivo(banco), cabecalhoLote(banco, creditoLote)};
    int s = 0;
    for (const Titulo& t : titulos) {
        l << t.t(banco, ++s);
        l << t.u(banco, ++s);
    }
    l << trailerLote(banco, s + 2) << trailerArquivo(banco, s + 4);
    return l;
}

class LeitoresCnab240 : public FixtureRetorno {
protected:
    // Return 1 of the fixture on `banco`, read with the name check off.
    void ler(const char* leitor, int banco, const QStringList& linhas, int layout = 0) {
        executar("DELETE FROM NORVA_FIN.ARQUIVO_RETORNO");
        dialogos->exibidas.clear();
        auto f = frame(banco, ContaSemValidacao);
        f->ArquivoImportado = arquivo("RET240.RET", linhas);
        f->rgLayout = layout;
        TF_ArquivoRetornoDetalhe* form = f.get();
        recusado = false;
        try {
            leitorRetorno(QLatin1String(leitor))(&form);
        } catch (const Abort&) {
            recusado = true;
        }
        cancelados = f->estatistica.linhasCanceladas;
    }
    QStringList notas() {
        QStringList r;
        Consulta q(
            *con,
            "SELECT E.LINHA, E.MENSAGEM FROM NORVA_FIN.LOG_RETORNO_ERRO E ORDER BY E.ID_LOG_RETORNO_ERRO");
        q.exec();
        while (q.next()) r << QStringLiteral("%1: %2").arg(q.valor(0).toInt()).arg(q.valor(1).toString());
        return r;
    }
    bool recusado = false;
    int cancelados = 0;
};

const char* const kGenerico = "ex_importa_retorno_cobranca_cnab240";
const char* const kSicoob = "ex_importa_retorno_cobranca_sicoob";

TEST_P(LeitoresCnab240, DoisTitulosCampoACampo) {
    Titulo a;
    Titulo b;
    b.ocorrencia = 2;
    b.pago = 0;
    b.despesa = 0;
    b.movimento = b.credito = "00000000";
    b.nossoNumero = "77";
    b.titulo = TituloImpresso;
    ler(kGenerico, 237, arquivo240("237", {a, b}));
    EXPECT_FALSE(recusado);
    EXPECT_TRUE(dialogos->exibidas.isEmpty());
    const QList<QVariantMap> rows = linhasGravadas();
    ASSERT_EQ(rows.size(), 2);
    const QVariantMap& r = rows[0];
    EXPECT_EQ(r["LINHA"].toInt(), 1);
    EXPECT_EQ(r["SEU_NUMERO"].toString(), QString::number(ContaBradesco).rightJustified(10, u'0') +
                                              QString::number(TituloSimples).rightJustified(15, u'0'));
    EXPECT_EQ(r["NOSSO_NUMERO"].toString(), "12345");
    EXPECT_EQ(r["SEQUENCIAL_TITULO_RECEBER"].toInt(), TituloSimples);
    EXPECT_EQ(r["SEQUENCIAL_CONTA_CORRENTE"].toInt(), ContaBradesco);
    EXPECT_EQ(r["CODIGO_OCORRENCIA"].toInt(), 6);
    EXPECT_EQ(paraData(r["DATA_MOVIMENTO"]), QDate(2024, 3, 15));
    EXPECT_EQ(paraData(r["DATA_CREDITO"]), QDate(2024, 3, 19));
    EXPECT_DOUBLE_EQ(r["VALOR_PAGO"].toDouble(), 123.45);
    EXPECT_DOUBLE_EQ(r["VALOR_DESPESA"].toDouble(), 2.5);
    EXPECT_EQ(r["MOTIVO_REJEICAO"].toString(), "");
    EXPECT_EQ(r["EXECUTA_RET_INSTRUCAO"].toInt(), 1);
    EXPECT_EQ(r["EXECUTA_MOV_BANCARIO"].toInt(), 1);

    const QVariantMap& s = rows[1];
    EXPECT_EQ(s["LINHA"].toInt(), 2);
    EXPECT_EQ(s["SEQUENCIAL_TITULO_RECEBER"].toInt(), TituloImpresso);
    EXPECT_EQ(s["CODIGO_OCORRENCIA"].toInt(), 2);
    EXPECT_TRUE(s["DATA_MOVIMENTO"].isNull());
    EXPECT_TRUE(s["DATA_CREDITO"].isNull());
    EXPECT_DOUBLE_EQ(s["VALOR_PAGO"].toDouble(), 0.0);
    EXPECT_EQ(s["EXECUTA_MOV_BANCARIO"].toInt(), 0);
    EXPECT_TRUE(notas().isEmpty());
}

// Secured collection: the credit date is the movement date, or the lot header's when there is none.
TEST_P(LeitoresCnab240, CobrancaCaucionada) {
    Titulo comMovimento;
    comMovimento.conta = ContaCaucionada;
    Titulo semMovimento = comMovimento;
    semMovimento.movimento = semMovimento.credito = "00000000";
    ler(kGenerico, 237, arquivo240("237", {comMovimento, semMovimento}));
    const QList<QVariantMap> rows = linhasGravadas();
    ASSERT_EQ(rows.size(), 2);
    EXPECT_EQ(rows[0]["SEQUENCIAL_CONTA_CORRENTE"].toInt(), ContaCaucionada);
    EXPECT_EQ(paraData(rows[0]["DATA_CREDITO"]), QDate(2024, 3, 15));
    EXPECT_EQ(paraData(rows[1]["DATA_CREDITO"]), QDate(2024, 3, 18));
    ler(kGenerico, 237, arquivo240("237", {semMovimento}, "00000000"));
    ASSERT_EQ(linhasGravadas().size(), 1);
    EXPECT_TRUE(linhasGravadas()[0]["DATA_CREDITO"].isNull());
}

// Which occurrences settle, by reader and bank; and where the nosso número and account are read.
TEST_P(LeitoresCnab240, OcorrenciasQueLiquidamEPosicoesPorBanco) {
    const struct {
        const char* leitor;
        int banco;
        int ocorrencia;
        int liquida;
    } casos[] = {
        {kGenerico, 341, 32, 1}, {kGenerico, 341, 8, 1},  {kGenerico, 237, 32, 0}, {kGenerico, 237, 8, 0},
        {kGenerico, 237, 25, 1}, {kGenerico, 341, 25, 1}, {kSicoob, 756, 25, 0},   {kSicoob, 756, 9, 1},
        {kSicoob, 756, 17, 1},   {kGenerico, 1, 9, 1},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(QStringLiteral("%1 %2 %3").arg(c.leitor).arg(c.banco).arg(c.ocorrencia).toStdString());
        Titulo t;
        t.ocorrencia = c.ocorrencia;
        const QString banco = QString::number(c.banco).rightJustified(3, u'0');
        ler(c.leitor, c.banco, arquivo240(banco, {t}));
        const QList<QVariantMap> rows = linhasGravadas();
        ASSERT_EQ(rows.size(), 1);
        EXPECT_EQ(rows[0]["EXECUTA_MOV_BANCARIO"].toInt(), c.liquida);
    }
    // Itaú: nosso número 41–49; the agreement item: 47–57.
    Titulo t;
    t.nossoNumero = "109123456780000000001";
    ler(kGenerico, 341, arquivo240("341", {t}));
    ASSERT_EQ(linhasGravadas().size(), 1);
    EXPECT_EQ(linhasGravadas()[0]["NOSSO_NUMERO"].toString(), "123456780");
    ler(kGenerico, 237, arquivo240("237", {t}), 1);
    ASSERT_EQ(linhasGravadas().size(), 1);
    EXPECT_EQ(linhasGravadas()[0]["NOSSO_NUMERO"].toString(), "78000000000");
    ler(kSicoob, 756, arquivo240("756", {t}));
    EXPECT_EQ(linhasGravadas()[0]["NOSSO_NUMERO"].toString(), "10912345678000000000");
}

// Lines that do not pair are noted and left out; no U ever reaches another title's row.
TEST_P(LeitoresCnab240, SegmentosQueNaoFormamPar) {
    Titulo a, b, c;
    b.titulo = TituloImpresso;
    b.pago = 99999;
    c.titulo = TituloDesconto;
    const QString banco = "237";
    // a: T followed by another T; b: T followed by a segment Y, then its U; c: whole, then its U again.
    const QStringList linhas{cabecalhoArquivo(banco),
                             cabecalhoLote(banco),
                             a.t(banco, 1),
                             b.t(banco, 2),
                             registro240(banco, u'3').numero(9, 13, 3).em(14, "Y"),
                             b.u(banco, 4),
                             c.t(banco, 5),
                             c.u(banco, 6),
                             c.u(banco, 7),
                             trailerLote(banco, 9),
                             trailerArquivo(banco, 11)};
    ler(kGenerico, 237, linhas);
    EXPECT_FALSE(recusado);
    const QList<QVariantMap> rows = linhasGravadas();
    ASSERT_EQ(rows.size(), 1);
    EXPECT_EQ(rows[0]["SEQUENCIAL_TITULO_RECEBER"].toInt(), TituloDesconto);
    EXPECT_EQ(rows[0]["LINHA"].toInt(), 3);
    EXPECT_DOUBLE_EQ(rows[0]["VALOR_PAGO"].toDouble(), 123.45);
    const QString semU = "Segmento T sem o segmento U logo depois: título não importado.";
    const QString semT = "Segmento U sem o segmento T logo antes: linha ignorada.";
    EXPECT_EQ(notas(), (QStringList{"3: " + semU, "4: " + semU,
                                    "5: Segmento \"Y\" ignorado: o retorno importa só os segmentos T e U.",
                                    "6: " + semT, "9: " + semT}));
    // A U numbered otherwise than right after its T belongs to no T.
    ler(kGenerico, 237,
        {cabecalhoArquivo(banco), cabecalhoLote(banco), a.t(banco, 1), b.u(banco, 3), trailerLote(banco, 4),
         trailerArquivo(banco, 6)});
    EXPECT_TRUE(linhasGravadas().isEmpty());
    EXPECT_EQ(notas(), (QStringList{"3: " + semU, "4: " + semT}));
    // A T at the end of the lot.
    ler(kGenerico, 237,
        {cabecalhoArquivo(banco), cabecalhoLote(banco), a.t(banco, 1), trailerLote(banco, 3),
         trailerArquivo(banco, 5)});
    EXPECT_TRUE(linhasGravadas().isEmpty());
    EXPECT_EQ(notas(), QStringList{"3: Segmento T sem o segmento U logo depois: título não importado."});
}

// A title whose staging fails is left out whole, T and U, and noted: its U never reaches another row.
TEST_P(LeitoresCnab240, TituloQueFalhaNaoDeixaNada) {
    Titulo b, a, c;
    a.titulo = TituloAbatimento; // company 2 demands a rebate instruction it does not have
    a.pago = 55555;
    c.titulo = TituloImpresso;
    c.pago = 777;
    ler(kGenerico, 237, arquivo240("237", {b, a, c}));
    EXPECT_FALSE(recusado);
    EXPECT_EQ(cancelados, 1);
    const QList<QVariantMap> rows = linhasGravadas();
    ASSERT_EQ(rows.size(), 2);
    EXPECT_EQ(rows[0]["SEQUENCIAL_TITULO_RECEBER"].toInt(), TituloSimples);
    EXPECT_DOUBLE_EQ(rows[0]["VALOR_PAGO"].toDouble(), 123.45);
    EXPECT_EQ(rows[0]["LINHA"].toInt(), 1);
    EXPECT_EQ(rows[1]["SEQUENCIAL_TITULO_RECEBER"].toInt(), TituloImpresso);
    EXPECT_DOUBLE_EQ(rows[1]["VALOR_PAGO"].toDouble(), 7.77);
    EXPECT_EQ(rows[1]["LINHA"].toInt(), 3);
    const QStringList n = notas();
    ASSERT_EQ(n.size(), 1);
    EXPECT_TRUE(n[0].startsWith("5: Título das linhas 5 e 6 não importado: ")) << n[0].toStdString();
}

// A file staged a group of titles at a time stages the same rows, counts, notes and messages as the same
// file staged title by title: two whole groups and part of a third, with titles found and not found,
// accounts with a rule and caucionada, a title that fails (noted after its group) and segments the
// reader ignores between them (noted in their place).
TEST_P(LeitoresCnab240, MesmasLinhasEmGruposQueTituloATitulo) {
    std::vector<Titulo> variantes(8);
    variantes[1].titulo = 999999;
    variantes[2].titulo = 0, variantes[2].nossoNumero = "77";
    variantes[3].titulo = TituloDesconto, variantes[3].pago = 9000;
    variantes[4].titulo = TituloAbatimento;
    variantes[5].conta = ContaCaucionada, variantes[5].movimento = "99999999";
    variantes[6].conta = ContaComRegra, variantes[6].ocorrencia = 2;
    variantes[7].titulo = TituloBaixado, variantes[7].ocorrencia = 99;
    const QString banco = "237";
    QStringList linhas{cabecalhoArquivo(banco), cabecalhoLote(banco)};
    int s = 0;
    for (int i = 0; i < 1100; ++i) {
        if (i % 300 == 150) linhas << registro240(banco, u'3').numero(9, 13, ++s).em(14, "Y");
        const Titulo& t = variantes[size_t(i) % variantes.size()];
        linhas << t.t(banco, ++s);
        linhas << t.u(banco, ++s);
    }
    linhas << trailerLote(banco, s + 2) << trailerArquivo(banco, s + 4);

    struct Lido {
        QList<QVariantMap> linhas;
        QStringList notas, mensagens;
        int cancelados = 0;
    };
    auto importar = [&](bool grupos) {
        emGrupos = grupos;
        ler(kGenerico, 237, linhas);
        EXPECT_FALSE(recusado);
        Lido r{linhasGravadas(), notas(), {}, cancelados};
        for (QVariantMap& m : r.linhas) m.remove("ID_ARQUIVO_RETORNO");
        for (const auto& e : dialogos->exibidas) r.mensagens << e.texto;
        executar("DELETE FROM NORVA_FIN.LOG_RETORNO_ERRO");
        return r;
    };
    const Lido grupos = importar(true);
    const Lido titulos = importar(false);
    ASSERT_EQ(grupos.linhas.size(), titulos.linhas.size());
    for (qsizetype i = 0; i < grupos.linhas.size(); ++i) {
        SCOPED_TRACE(i);
        for (auto it = titulos.linhas[i].begin(); it != titulos.linhas[i].end(); ++it)
            EXPECT_EQ(grupos.linhas[i].value(it.key()), it.value()) << it.key().toStdString();
    }
    EXPECT_EQ(grupos.notas, titulos.notas);
    EXPECT_EQ(grupos.mensagens, titulos.mensagens);
    EXPECT_EQ(grupos.cancelados, titulos.cancelados);
    // The variants did take their ways: a title left out and noted, segments noted.
    EXPECT_EQ(titulos.cancelados, 137); // every eighth title from the fifth on
    EXPECT_EQ(titulos.linhas.size(), 1100 - titulos.cancelados);
    EXPECT_EQ(titulos.notas.size(), titulos.cancelados + 4);
}

// Real files cut the blanks at the end of their records or add one: what lies within the fields counts.
TEST_P(LeitoresCnab240, BrancosNoFimDosRegistros) {
    QStringList l = arquivo240("237", {Titulo{}});
    for (QString& x : l) x = x.trimmed();
    l[1] += "  ";
    l[2] = l[2].leftJustified(239, u' ');
    ler(kGenerico, 237, l);
    EXPECT_FALSE(recusado);
    EXPECT_EQ(linhasGravadas().size(), 1);
}

// A lot trailer that counts fewer records than the lot has: the titles are read and the count noted.
TEST_P(LeitoresCnab240, TrailerDoLoteComMenosRegistros) {
    QStringList l = arquivo240("237", {Titulo{}, Titulo{}});
    l[6] = trailerLote("237", 2);
    ler(kGenerico, 237, l);
    EXPECT_FALSE(recusado);
    EXPECT_EQ(linhasGravadas().size(), 2);
    EXPECT_EQ(notas(),
              QStringList{"7: O trailer do lote conta 2 registros e o lote tem 6; os títulos do lote "
                          "foram lidos."});
}

TEST_P(LeitoresCnab240, LoteVazio) {
    ler(kGenerico, 237,
        {cabecalhoArquivo("237"), cabecalhoLote("237"), trailerLote("237", 2), trailerArquivo("237", 4)});
    EXPECT_FALSE(recusado);
    EXPECT_TRUE(dialogos->exibidas.isEmpty());
    EXPECT_TRUE(linhasGravadas().isEmpty());
    EXPECT_TRUE(notas().isEmpty());
}

TEST_P(LeitoresCnab240, ItensQueOLeitorNaoLe) {
    for (int item : {2, 3}) {
        ler(kGenerico, 237, arquivo240("237", {Titulo{}}), item);
        EXPECT_FALSE(recusado);
        EXPECT_TRUE(dialogos->exibidas.isEmpty());
        EXPECT_TRUE(linhasGravadas().isEmpty());
    }
}

// Files refused before anything is staged, with what was found.
TEST_P(LeitoresCnab240, ArquivosRecusados) {
    const QStringList bom = arquivo240("237", {Titulo{}, Titulo{}});
    auto trocar = [&bom](int i, const QString& linha) {
        QStringList l = bom;
        l[i] = linha;
        return l;
    };
    Linha400 cabecalho400(u'0');
    cabecalho400.em(2, "2RETORNO01COBRANCA").em(77, "237");
    const QStringList retorno400{cabecalho400, Linha400(u'1'), Linha400(u'9')};
    struct Caso {
        const char* nome;
        QStringList linhas;
        const char16_t* motivo;
    } casos[] = {
        {"CNAB 400", retorno400,
         u"A primeira linha não é um cabeçalho de arquivo CNAB 240 (tipo de registro \"N\" na posição 8)."},
        {"remessa", trocar(0, cabecalhoArquivo("237", "1")),
         u"O cabeçalho é de uma remessa (posição 143 \"1\"), não de um retorno."},
        {"outro banco", arquivo240("341", {Titulo{}}), u"O cabeçalho é do banco \"341\" (posições 1 a 3)."},
        {"linha de outro banco", trocar(3, Titulo{}.u("341", 2)),
         u"A linha 4 é do banco \"341\" e o cabeçalho, do banco \"237\"."},
        {"trailer do lote com mais registros", trocar(6, trailerLote("237", 7)),
         u"O trailer do lote na linha 7 conta 7 registros e o lote tem 6: o arquivo pode estar incompleto."},
        {"lote sem trailer", bom.mid(0, 6),
         u"O lote da linha 2 não tem trailer: o arquivo pode estar incompleto."},
        {"linha de 241", trocar(2, QString(bom[2]) + "X"),
         u"A linha 3 tem 241 caracteres: um registro CNAB 240 tem 240."},
        {"segmento U cortado", trocar(3, bom[3].left(150)),
         u"A linha 4 tem 150 caracteres e o segmento U vai até a posição 153: o arquivo pode estar "
         u"incompleto."},
        {"detalhe fora do lote", QStringList{bom[0], bom[2], bom[3], bom[7]},
         u"A linha 2 (registro \"3\") está fora de um lote."},
        {"vazio", {}, u"O arquivo está vazio."},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        ler(kGenerico, 237, c.linhas);
        EXPECT_TRUE(recusado);
        EXPECT_TRUE(linhasGravadas().isEmpty());
        ASSERT_EQ(dialogos->exibidas.size(), 1);
        EXPECT_EQ(dialogos->exibidas[0].texto,
                  QStringLiteral("Arquivo não é um retorno CNAB 240 do Banco 237.\r") +
                      QString::fromUtf16(c.motivo));
    }
    // A CNAB 240 file through Sicoob's CNAB 400 item, and a CNAB 400 one through its CNAB 240 item.
    ler(kSicoob, 756, arquivo240("756", {Titulo{}}), 1);
    EXPECT_TRUE(recusado);
    ASSERT_EQ(dialogos->exibidas.size(), 1);
    EXPECT_TRUE(dialogos->exibidas[0].texto.startsWith("Arquivo não é um retorno do Banco do Sicoob.\r"));
    cabecalho400.em(77, "756");
    ler(kSicoob, 756, {cabecalho400, Linha400(u'1'), Linha400(u'9')});
    EXPECT_TRUE(recusado);
    ASSERT_EQ(dialogos->exibidas.size(), 1);
    EXPECT_TRUE(
        dialogos->exibidas[0].texto.startsWith("Arquivo não é um retorno CNAB 240 do Banco do Sicoob.\r"));
}

TEST_P(LeitoresCnab240, NomeForaDoPadrao) {
    for (const char* leitor : {kGenerico, kSicoob}) {
        dialogos->exibidas.clear();
        auto f = frame(leitor == kGenerico ? 237 : 756, ContaBradesco);
        f->ArquivoImportado = arquivo("NADA.XYZ", arquivo240("237", {Titulo{}}));
        f->rgLayout = 0;
        TF_ArquivoRetornoDetalhe* form = f.get();
        EXPECT_THROW(leitorRetorno(QLatin1String(leitor))(&form), Abort);
        ASSERT_EQ(dialogos->exibidas.size(), 1);
        EXPECT_EQ(
            dialogos->exibidas[0].texto,
            QStringLiteral("Nome do arquivo fora do padrão para %1\rVerifique os prefixos e extensões de "
                           "retorno, cadastrados no Banco.")
                .arg(leitor == kGenerico ? "o Banco 237." : "o Banco do Sicoob."));
    }
}

INSTANCIAR_MOTORES(LeitoresCnab240);

} // namespace
