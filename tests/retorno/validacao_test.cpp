// Bank files written by other programs (a folder outside the repository, COBRANCA_VALIDACAO or the
// team's shared corpus): every reader takes every file without failing, and the Bradesco and Banco do
// Brasil readers stage what those files hold. Skipped when the folder is not there.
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
        for (const retorno::DescritorLeitor& d : retorno::leitoresCnab400()) {
            EXPECT_NO_THROW(ler(caminho, d.exportacao))
                << caminho.toStdString() << " " << d.exportacao.toStdString();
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

INSTANCIAR_MOTORES(ValidacaoRetorno);

} // namespace
