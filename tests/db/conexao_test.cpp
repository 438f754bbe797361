// The connection text of a PostgreSQL server in libpq's key=value form, as users type it.
#include "session/conexao.h"
#include "session/erros.h"

#include <gtest/gtest.h>

using namespace cobranca;

namespace {

using Pares = QList<QPair<QString, QString>>;

// Each case must come back as the same pairs in the same order. Spaces or tabs around '=' are
// dropped, quotes allow spaces, a backslash escapes a quote or a backslash, and '' gives an empty
// value.
TEST(Conninfo, LePares) {
    const struct {
        const char* texto;
        Pares esperado;
    } casos[] = {
        {"host=/tmp/pg port=55432 user=postgres dbname=base",
         {{"host", "/tmp/pg"}, {"port", "55432"}, {"user", "postgres"}, {"dbname", "base"}}},
        {"  host = /tmp/pg\tport= 5432  dbname =base ",
         {{"host", "/tmp/pg"}, {"port", "5432"}, {"dbname", "base"}}},
        {"dbname='minha base' password='a\\'b\\\\c' host=x",
         {{"dbname", "minha base"}, {"password", "a'b\\c"}, {"host", "x"}}},
        {"dbname='' port=1", {{"dbname", ""}, {"port", "1"}}},
    };
    for (const auto& c : casos)
        EXPECT_EQ(Conexao::paresConninfo(QString::fromUtf8(c.texto)), c.esperado) << c.texto;
    EXPECT_EQ(Conexao::motorDe("host = /tmp/pg port=1"), Motor::PostgreSQL);
}

TEST(Conninfo, TextoMalformadoFalhaSemMostrarASenha) {
    EXPECT_THROW(Conexao::paresConninfo("host=/tmp/pg porta"), ErroBanco);
    // A quote left open must fail, and the error text must not carry the value. EXPECT_THROW
    // cannot look at the message, hence the try.
    try {
        Conexao::paresConninfo("password='segredo host=x");
        FAIL();
    } catch (const ErroBanco& e) {
        EXPECT_FALSE(QString::fromUtf8(e.what()).contains("segredo"));
    }
}

} // namespace
