-- Creation and change stamps: one trigger function for every stamped table. The trigger's
-- argument is the suffix of the table's stamp columns ('' for data_criacao, usuario_criacao,
-- data_alteracao and usuario_alteracao; '_produto' for data_criacao_produto, ...). An insert stamps
-- the creation; an update keeps the creation as it was and stamps the change.
CREATE OR REPLACE FUNCTION kavro.carimbo() RETURNS trigger
LANGUAGE plpgsql SET search_path = pg_catalog, pg_temp AS $$
DECLARE
    v_sufixo text := coalesce(TG_ARGV[0], '');
    v_antes jsonb;
BEGIN
    IF TG_OP = 'INSERT' THEN
        NEW := jsonb_populate_record(NEW, jsonb_build_object(
            'data_criacao' || v_sufixo, localtimestamp(0),
            'usuario_criacao' || v_sufixo, session_user));
    ELSE
        v_antes := to_jsonb(OLD);
        NEW := jsonb_populate_record(NEW, jsonb_build_object(
            'data_criacao' || v_sufixo, v_antes -> ('data_criacao' || v_sufixo),
            'usuario_criacao' || v_sufixo, v_antes -> ('usuario_criacao' || v_sufixo),
            'data_alteracao' || v_sufixo, localtimestamp(0),
            'usuario_alteracao' || v_sufixo, session_user));
    END IF;
    RETURN NEW;
END
$$;
REVOKE ALL ON FUNCTION kavro.carimbo() FROM PUBLIC;

-- The stamped tables keep their triggers' names (installations disable them by name when they load
-- history with its original stamps).
DROP TRIGGER material_carimbo ON kavro_mat.material;
CREATE TRIGGER material_carimbo
    BEFORE INSERT OR UPDATE ON kavro_mat.material
    FOR EACH ROW EXECUTE FUNCTION kavro.carimbo('');
DROP FUNCTION kavro_mat.material_carimbo();

DROP TRIGGER produto_carimbo ON kavro_ven.produto;
CREATE TRIGGER produto_carimbo
    BEFORE INSERT OR UPDATE ON kavro_ven.produto
    FOR EACH ROW EXECUTE FUNCTION kavro.carimbo('_produto');
DROP FUNCTION kavro_ven.produto_carimbo();
