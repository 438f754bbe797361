-- Schemas of the installation. A host package becomes a schema of its own (NORVA_FIN.PKG_REMESSA.X is
-- norva_fin_pkg_remessa.x), so package routines keep their names.
CREATE SCHEMA norva;
CREATE SCHEMA norva_fin;
CREATE SCHEMA norva_fis;
CREATE SCHEMA norva_mat;
CREATE SCHEMA norva_ven;
CREATE SCHEMA norva_pkg_norva;
CREATE SCHEMA norva_fin_pkg_remessa;
CREATE SCHEMA norva_fin_pkg_titulo_receber;
CREATE SCHEMA norva_fin_pkg_conta_corrente;
CREATE SCHEMA norva_fin_pkg_instrucao_cobranca;

-- The installation's own secrets, as salted hashes only.
CREATE TABLE norva.instalacao (
    chave VARCHAR(100) NOT NULL PRIMARY KEY,
    valor VARCHAR(200)
);
