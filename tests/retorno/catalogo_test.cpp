// The reader catalogue: every export name the host may store, which of them are built, and that exactly
// the built ones are exported.
#include "retorno/catalogo_retorno.h"
#include "retorno/despacho.h"
#include "retorno/leitor_cnab240.h"

#include <QSet>
#include <gtest/gtest.h>
#include <iostream>

using namespace cobranca;
using namespace cobranca::retorno;

namespace {

TEST(CatalogoLeitores, TodosOsNomesEQuaisEstaoConstruidos) {
    const std::vector<EntradaCatalogo>& c = catalogoLeitores();
    ASSERT_EQ(c.size(), 54u);
    QSet<QString> exportacoes;
    QSet<int> ordinais;
    int construidos = 0;
    for (const EntradaCatalogo& e : c) {
        const QString exportacao = QLatin1String(e.exportacao);
        std::cout << (e.situacao == SituacaoLeitor::Construido     ? "construído  "
                      : e.situacao == SituacaoLeitor::OutroOrdinal ? "(ordinal)   "
                                                                   : "pendente    ")
                  << e.ordinal << "\t" << e.nome << "\t" << e.exportacao << "\n";
        EXPECT_FALSE(ordinais.contains(e.ordinal)) << e.ordinal;
        ordinais.insert(e.ordinal);
        EXPECT_TRUE(exportacao.startsWith("ex_importa_retorno_")) << e.exportacao;
        // A second ordinal names a reader of an earlier row; every other row is a reader of its own.
        EXPECT_EQ(exportacoes.contains(exportacao), e.situacao == SituacaoLeitor::OutroOrdinal)
            << e.exportacao;
        exportacoes.insert(exportacao);
        EXPECT_EQ(e.layout != nullptr, e.situacao == SituacaoLeitor::Construido) << e.exportacao;
        if (e.situacao == SituacaoLeitor::Construido) ++construidos;
        // Exported exactly when built: no stub exports.
        if (e.situacao == SituacaoLeitor::Pendente) {
            EXPECT_EQ(exportacaoPropria(exportacao), nullptr) << e.exportacao;
            EXPECT_THROW(leitorRetorno(exportacao), ErroCarregandoDll) << e.exportacao;
        } else if (e.situacao == SituacaoLeitor::Construido) {
            EXPECT_NE(exportacaoPropria(exportacao), nullptr) << e.exportacao;
            ASSERT_NE(leitorCnab400(exportacao), nullptr) << e.exportacao;
        }
    }
    EXPECT_EQ(exportacoes.size(), 53);
    EXPECT_EQ(construidos, int(leitoresCnab400().size()));
    std::cout << construidos << " de " << exportacoes.size() << " leitores construídos\n";
    // fibrav4 had two ordinals on the original platform.
    int fibrav4 = 0;
    for (const EntradaCatalogo& e : c) fibrav4 += QLatin1String(e.nome) == u"fibrav4";
    EXPECT_EQ(fibrav4, 2);
}

// A built reader takes its identity from its row and reads fields within a 400-character record; the
// columns every reader fills are in its field map.
TEST(CatalogoLeitores, LeitoresConstruidosSaoCompletos) {
    for (const EntradaCatalogo& e : catalogoLeitores()) {
        if (e.situacao != SituacaoLeitor::Construido) continue;
        const DescritorLeitor& d = *leitorCnab400(QLatin1String(e.exportacao));
        EXPECT_EQ(d.bancoNome, e.bancoNome);
        EXPECT_EQ(d.tiposDetalhe, QString::fromUtf16(e.tiposDetalhe));
        // The generic CNAB 240 reader names the bank of the return being imported (a reader that takes
        // its bank from the register row has its own wording).
        EXPECT_EQ(d.designacaoNome.isEmpty(), d.bancoNome == 0 && !d.bancoDoRegistro) << e.exportacao;
        EXPECT_FALSE(d.layoutsLidos.empty()) << e.exportacao;
        // A CNAB 240 reader's fields are those of its segments T and U.
        DescritorLeitor campos = d;
        if (d.cnab240) {
            auto [t, u] = d.cnab240->campos(d.bancoNome, 0);
            campos.campos.insert(campos.campos.end(), t.begin(), t.end());
            campos.campos.insert(campos.campos.end(), u.begin(), u.end());
        }
        for (const Campo& c : d.campos) {
            EXPECT_GE(c.de, 1) << e.exportacao;
            EXPECT_LE(c.de, c.ate) << e.exportacao;
            EXPECT_LE(c.ate, 400) << e.exportacao;
        }
        for (Coluna c : {Coluna::SEU_NUMERO, Coluna::NOSSO_NUMERO, Coluna::CODIGO_OCORRENCIA,
                         Coluna::DATA_MOVIMENTO, Coluna::VALOR_PAGO})
            EXPECT_TRUE(campos.tem(c)) << e.exportacao << " " << int(c);
        // LINHA of a CNAB 240 title is its number in the file.
        EXPECT_TRUE(d.tem(Coluna::LINHA) || (d.cnab240 && d.campos.empty())) << e.exportacao;
        // Every reader reads reasons but those whose layouts have none.
        const QLatin1String nome(e.nome);
        EXPECT_EQ(d.motivos.empty(), nome == u"fidcs_exodus" || nome == u"sicoob" || nome == u"cnab240" ||
                                         nome == u"santander" || nome == u"banespa" ||
                                         nome == u"cruzeirodosul")
            << e.exportacao;
    }
}

} // namespace
