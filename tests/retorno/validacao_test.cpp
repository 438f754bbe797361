// Bank files written by other programs (a folder outside the repository, COBRANCA_VALIDACAO or the
// team's shared corpus): every reader stages the returns of its banks and refuses every other file, and
// the Bradesco, Banco do Brasil and Itaú readers stage what those files hold. Skipped when the folder is not
// there.
#include "fixture_retorno.h"
#include "retorno/arquivo_texto.h"
#include "retorno/despacho.h"
#include "retorno/leitor_cnab400.h"
#include "session/consulta.h"

#include <QDir>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <gtest/gtest.h>

using namespace cobranca;
using namespace teste_retorno;

namespace {

QDir pastaValidacao() {
    const QString p = qEnvironmentVariable("COBRANCA_VALIDACAO", "/work/shared/validation");
    return QDir(p);
}

class ValidacaoRetorno : public FixtureRetorno {
protected:
    void SetUp() override {
        if (!pastaValidacao().exists("files")) GTEST_SKIP() << "sem a pasta de validação";
        FixtureRetorno::SetUp();
    }
    QStringList arquivos(const QString& filtro = "*") {
        QDir d = pastaValidacao();
        d.cd("files");
        QStringList r;
        for (const QString& n : d.entryList({filtro}, QDir::Files, QDir::Name)) r << d.filePath(n);
        return r;
    }
    // Reads with the name check off (the corpus names are not the banks' patterns).
    void ler(const QString& caminho, const QString& leitor, int banco = 237) {
        executar("DELETE FROM NORVA_FIN.ARQUIVO_RETORNO");
        auto f = frame(banco, ContaSemValidacao);
        f->ArquivoImportado = caminho;
        TF_ArquivoRetornoDetalhe* form = f.get();
        leitorRetorno(leitor)(&form);
        cancelados = f->estatistica.linhasCanceladas;
    }
    int cancelados = 0;
};

TEST_P(ValidacaoRetorno, TodoLeitorLeTodoArquivo) {
    QJsonArray manifesto = QJsonDocument::fromJson([&] {
                               QFile f(pastaValidacao().filePath("manifest.json"));
                               f.open(QIODevice::ReadOnly);
                               return f.readAll();
                           }())
                               .array();
    QMap<QString, int> linhasEsperadas;
    for (const auto& v : manifesto)
        linhasEsperadas.insert(QFileInfo(v.toObject()["file"].toString()).fileName(),
                               v.toObject()["line_count"].toInt());
    const QStringList todos = arquivos();
    ASSERT_FALSE(todos.isEmpty());
    for (const QString& caminho : todos) {
        retorno::ArquivoTexto a(caminho);
        if (linhasEsperadas.contains(QFileInfo(caminho).fileName())) {
            EXPECT_EQ(a.contarLinhas(), linhasEsperadas[QFileInfo(caminho).fileName()])
                << caminho.toStdString();
        }
        // A reader stages the CNAB 400 returns of its banks and refuses everything else (other banks'
        // returns, CNAB 240 files, remittances) before staging anything.
        const QString nome = QFileInfo(caminho).fileName();
        const int banco = nome.left(3).toInt();
        const bool retorno400 = nome.mid(3, 9) == u"_400_ret_";
        for (const retorno::DescritorLeitor& d : retorno::leitoresCnab400()) {
            const bool doBanco =
                retorno400 && (banco == d.bancoNome || banco == d.bancoTitulo || banco == d.bancoConta);
            bool recusado = false;
            dialogos->exibidas.clear();
            try {
                ler(caminho, d.exportacao);
            } catch (const Abort&) {
                recusado = true;
            }
            EXPECT_EQ(recusado, !doBanco) << caminho.toStdString() << " " << d.exportacao.toStdString();
            if (recusado) {
                ASSERT_EQ(dialogos->exibidas.size(), 1);
                EXPECT_TRUE(dialogos->exibidas[0].texto.startsWith("Arquivo não é um retorno d"));
                EXPECT_TRUE(linhasGravadas().isEmpty());
            }
            // The banks' amounts and dates read as such (Kobold's own layout only borrows Itaú's file
            // names: an Itaú file has other fields where Kobold reads its dates).
            const bool proprio = d.exportacao == u"ex_importa_retorno_cobranca_kobold";
            for (const QVariantMap& r : proprio ? QList<QVariantMap>() : linhasGravadas())
                EXPECT_FALSE(r["OBS_IMPORTACAO"].toString().contains(u"inválid"))
                    << caminho.toStdString() << " " << d.exportacao.toStdString() << " "
                    << r["OBS_IMPORTACAO"].toString().toStdString();
            EXPECT_EQ(cancelados, 0) << caminho.toStdString() << " " << d.exportacao.toStdString();
        }
    }
}

TEST_P(ValidacaoRetorno, BradescoCnab400) {
    for (const QString& caminho : arquivos("237_400_ret*")) {
        ler(caminho, "ex_importa_retorno_cobranca_bradesco");
        const QList<QVariantMap> rows = linhasGravadas();
        ASSERT_EQ(rows.size(), 7) << caminho.toStdString();
        QMap<int, int> ocorrencias;
        for (const QVariantMap& r : rows) ++ocorrencias[r["CODIGO_OCORRENCIA"].toInt()];
        EXPECT_EQ(ocorrencias, (QMap<int, int>{{2, 1}, {6, 1}, {17, 5}}));
        // The second detail (line 3).
        const QVariantMap& r = rows[1];
        EXPECT_EQ(r["LINHA"].toInt(), 3);
        EXPECT_EQ(paraData(r["DATA_MOVIMENTO"]), QDate(2012, 4, 11));
        EXPECT_DOUBLE_EQ(r["VALOR_PAGO"].toDouble(), 5.0);
        EXPECT_EQ(r["NOSSO_NUMERO"].toString(), "00000000009");
    }
}

TEST_P(ValidacaoRetorno, BancoDoBrasilCnab400) {
    for (const QString& caminho : arquivos("001_400_ret*")) {
        ler(caminho, "ex_importa_retorno_cobranca_brasil", 1);
        const QList<QVariantMap> rows = linhasGravadas();
        ASSERT_EQ(rows.size(), 1) << caminho.toStdString();
        const QVariantMap& r = rows[0];
        EXPECT_EQ(r["NOSSO_NUMERO"].toString(), "11122450000000290");
        EXPECT_EQ(r["CODIGO_OCORRENCIA"].toInt(), 6);
        EXPECT_EQ(paraData(r["DATA_MOVIMENTO"]), QDate(2015, 9, 8));
        EXPECT_EQ(paraData(r["DATA_CREDITO"]), QDate(2015, 9, 10));
        EXPECT_DOUBLE_EQ(r["VALOR_PAGO"].toDouble(), 25.0);
    }
}

// The fees go back into the paid value; the reasons of an occurrence 06 line have no text.
TEST_P(ValidacaoRetorno, ItauCnab400) {
    for (const QString& caminho : arquivos("341_400_ret*")) {
        ler(caminho, "ex_importa_retorno_cobranca_itau_jan00", 341);
        const QList<QVariantMap> rows = linhasGravadas();
        ASSERT_EQ(rows.size(), 4) << caminho.toStdString();
        const QVariantMap& r = rows[0];
        EXPECT_EQ(r["LINHA"].toInt(), 2);
        EXPECT_EQ(r["SEU_NUMERO"].toString(), "1A");
        EXPECT_EQ(r["NOSSO_NUMERO"].toString(), "00231327");
        EXPECT_EQ(r["CODIGO_OCORRENCIA"].toInt(), 6);
        EXPECT_EQ(paraData(r["DATA_MOVIMENTO"]), QDate(2013, 6, 20));
        EXPECT_EQ(paraData(r["DATA_CREDITO"]), QDate(2013, 6, 21));
        EXPECT_DOUBLE_EQ(r["VALOR_DESPESA"].toDouble(), 3.33);
        EXPECT_DOUBLE_EQ(r["VALOR_DESCONTO"].toDouble(), 176.45);
        EXPECT_DOUBLE_EQ(r["VALOR_PAGO"].toDouble(), 213.30);
        EXPECT_EQ(r["MOTIVO_REJEICAO"].toString(), "");
    }
}

INSTANCIAR_MOTORES(ValidacaoRetorno);

} // namespace
