-- Receipts and instructions name an existing title, as the host's foreign keys demand: a return line
-- whose title was not found fails instead of recording money against no title.

CREATE FUNCTION norva_fin.tg_exige_titulo() RETURNS TRIGGER
LANGUAGE plpgsql AS $$
BEGIN
    IF NOT EXISTS (SELECT 1 FROM norva_fin.titulo_receber t
                   WHERE t.sequencial_titulo_receber = NEW.sequencial_titulo_receber) THEN
        RAISE EXCEPTION 'Restrição de integridade violada: título a receber inexistente.';
    END IF;
    RETURN NEW;
END;
$$;

CREATE TRIGGER tg_recebimento_titulo_titulo BEFORE INSERT ON norva_fin.recebimento_titulo
FOR EACH ROW EXECUTE FUNCTION norva_fin.tg_exige_titulo();

CREATE TRIGGER tg_recebimento_fatura_titulo BEFORE INSERT ON norva_fin.recebimento_fatura
FOR EACH ROW EXECUTE FUNCTION norva_fin.tg_exige_titulo();

CREATE TRIGGER tg_instrucao_titulo_titulo BEFORE INSERT ON norva_fin.instrucao_titulo
FOR EACH ROW EXECUTE FUNCTION norva_fin.tg_exige_titulo();

-- The host routines take their keys as NUMERIC (the host's NUMBER), and an integer key compared with a
-- numeric is compared as numeric: without this index every open-value lookup (VALOR_ABERTO, the settlement
-- trigger, the account rules) reads the whole title table.
CREATE INDEX ix_titulo_receber_chave_numerica ON norva_fin.titulo_receber ((sequencial_titulo_receber::NUMERIC));
