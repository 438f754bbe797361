// What libcobranca.so offers a host: the frame's entry points and the catalogue's writers and readers,
// nothing else; and none of the test installation or the stand-in service travels inside it.
#include "remessa/catalogo.h"
#include "retorno/leitor_cnab400.h"

#include <QProcess>
#include <QSet>
#include <QStringList>
#include <gtest/gtest.h>

namespace {

QStringList nm(const QStringList& opcoes) {
    QProcess p;
    p.start(QStringLiteral("nm"), opcoes + QStringList{QStringLiteral(COBRANCA_BIBLIOTECA)});
    if (!p.waitForFinished(60000) || p.exitCode() != 0) return {};
    return QString::fromUtf8(p.readAllStandardOutput()).split(u'\n', Qt::SkipEmptyParts);
}

std::string lista(const QSet<QString>& nomes) {
    QStringList l(nomes.begin(), nomes.end());
    l.sort();
    return l.join(u' ').toStdString();
}

} // namespace

TEST(ExportacoesBiblioteca, SaoAsDoQuadroEDosCatalogos) {
    // The frame's entry points (window, session, headless import and processing).
    QSet<QString> esperadas{"DBSyncXE",
                            "SetEmpresa",
                            "LibExit",
                            "Ex_F_ArquivoRetorno",
                            "cobranca_importar_retorno",
                            "cobranca_processar_retorno",
                            "ex_importa_retorno_cobranca_fidcs_exodus"};
    for (const auto& e : cobranca::remessa::catalogoRemessa()) esperadas << QString::fromLatin1(e.exportacao);
    for (const auto& d : cobranca::retorno::leitoresCnab400()) esperadas << d.exportacao;

    QSet<QString> exportadas;
    for (const QString& linha : nm({"-D", "--defined-only"})) {
        const QStringList partes = linha.split(u' ', Qt::SkipEmptyParts);
        // Functions of the library's own text; data and weak symbols of the C++ runtime are not entries.
        if (partes.size() == 3 && partes[1] == u"T") exportadas << partes[2];
    }
    ASSERT_FALSE(exportadas.isEmpty()) << "nm não leu " COBRANCA_BIBLIOTECA;
    EXPECT_EQ(lista(exportadas - esperadas), "") << "exportadas sem estar nos catálogos";
    EXPECT_EQ(lista(esperadas - exportadas), "") << "dos catálogos e não exportadas";
}

TEST(ExportacoesBiblioteca, NaoLevaAInstalacaoDeTesteNemOServicoSimulado) {
    const QStringList simbolos = nm({"-C", "--defined-only"});
    ASSERT_FALSE(simbolos.isEmpty());
    for (const QString& s : simbolos)
        for (const char* proibido : {"cobranca::db::", "ServicoSimulado", "servico_simulado"})
            EXPECT_FALSE(s.contains(QLatin1StringView(proibido))) << s.toStdString();
}
