/* Reports: the rows of the report table (one per weighing and field) and the stored
   report templates, kept as trees of named rows. */

create table SERIALIZATION (
  ID D_ID not null primary key,
  ID_PARENT D_ID references SERIALIZATION (ID),
  NAME D_NAME not null,
  VALUE_STR varchar(1000),
  ITEM_TYPE D_TEXT100 not null,
  IS_LIST D_FLAG default 0 not null,
  IS_DEFAULT D_FLAG default 0 not null,
  IS_CHANGEABLE D_FLAG default 0 not null,
  IS_DELETED D_FLAG default 0 not null,
  CREATION_DATE D_TIMESTAMP default current_timestamp,
  ID_AUTHOR D_ID,
  EDIT_DATE D_TIMESTAMP,
  ID_EDITOR D_ID
);
create index IX_SERIALIZATION_PARENT on SERIALIZATION (ID_PARENT);
create index IX_SERIALIZATION_ITEM_TYPE on SERIALIZATION (ITEM_TYPE);
/* Names are unique among the live roots of one kind of tree; child rows repeat names. */
create unique index UX_SERIALIZATION_ROOT_NAME on SERIALIZATION
  computed by (case when IS_DELETED = 0 and ID_PARENT is null then upper(ITEM_TYPE) || '/' || upper(NAME) end);

create sequence GEN_SERIALIZATION;
alter sequence GEN_SERIALIZATION restart with 300;

/* A template's rows are written with it in one batch: they do not keep it alive. */
insert into REFERENCE_CHILD (TABLE_NAME, CHILD_TABLE, CHILD_COLUMN) values ('SERIALIZATION', 'SERIALIZATION', 'ID_PARENT');

commit;

set term ^ ;

/* One row of a tree. A root deleted with IS_DELETED 1 leaves the list; its rows stay
   beneath it, unreachable. */
create procedure SERIALIZATION_INSERT_UPDATE (
  ID D_ID, ID_PARENT D_ID, NAME D_NAME, VALUE_STR varchar(1000), ITEM_TYPE D_TEXT100, IS_LIST D_FLAG,
  IS_DEFAULT D_FLAG, IS_CHANGEABLE D_FLAG, IS_DELETED D_FLAG, ID_USER D_ID)
returns (STATUS integer, NEW_ID integer)
as
begin
  NEW_ID = ID;
  if (ID_PARENT is null and coalesce(IS_DELETED, 0) = 0 and exists (
        select 1 from SERIALIZATION s
        where (case when s.IS_DELETED = 0 and s.ID_PARENT is null
                    then upper(s.ITEM_TYPE) || '/' || upper(s.NAME) end) = upper(:ITEM_TYPE) || '/' || upper(:NAME)
          and s.ID <> :ID)) then
  begin
    STATUS = -1;
    exit;
  end
  if (ID = 0) then
  begin
    if (IS_DELETED = 1) then
    begin
      STATUS = 2;
      exit;
    end
    begin
      NEW_ID = next value for GEN_SERIALIZATION;
      insert into SERIALIZATION (ID, ID_PARENT, NAME, VALUE_STR, ITEM_TYPE, IS_LIST, IS_DEFAULT, IS_CHANGEABLE,
                                 IS_DELETED, CREATION_DATE, ID_AUTHOR)
      values (:NEW_ID, :ID_PARENT, :NAME, :VALUE_STR, :ITEM_TYPE, coalesce(:IS_LIST, 0), coalesce(:IS_DEFAULT, 0),
              coalesce(:IS_CHANGEABLE, 0), 0, current_timestamp, :ID_USER);
      STATUS = 1;
      when gdscode no_dup, gdscode unique_key_violation do
      begin
        NEW_ID = ID;
        STATUS = -1;
      end
    end
  end
  else
  begin
    begin
      update SERIALIZATION set NAME = :NAME, VALUE_STR = :VALUE_STR, IS_DEFAULT = coalesce(:IS_DEFAULT, 0),
        IS_CHANGEABLE = coalesce(:IS_CHANGEABLE, 0), IS_DELETED = coalesce(:IS_DELETED, 0),
        EDIT_DATE = current_timestamp, ID_EDITOR = :ID_USER
      where ID = :ID;
      STATUS = 2;
      when gdscode no_dup, gdscode unique_key_violation do STATUS = -1;
    end
  end
end^

/* ID_IN 0: the live roots of a kind of tree by name; otherwise the rows beneath ID_IN in
   the order they were written, so that a later property row wins as it did when saved. */
create procedure SERIALIZATION_SELECT (ITEM_TYPE_IN D_TEXT100, ID_IN D_ID)
returns (
  ID D_ID, NAME D_NAME, CREATION_DATE D_TIMESTAMP, ID_AUTHOR D_ID, EDIT_DATE D_TIMESTAMP, ID_EDITOR D_ID,
  ID_PARENT D_ID, VALUE_STR varchar(1000), ITEM_TYPE D_TEXT100, IS_LIST D_FLAG, IS_DEFAULT D_FLAG,
  IS_CHANGEABLE D_FLAG)
as
begin
  if (coalesce(ID_IN, 0) = 0) then
    for select s.ID, s.NAME, s.CREATION_DATE, s.ID_AUTHOR, s.EDIT_DATE, s.ID_EDITOR, s.ID_PARENT, s.VALUE_STR,
               s.ITEM_TYPE, s.IS_LIST, s.IS_DEFAULT, s.IS_CHANGEABLE
        from SERIALIZATION s
        where s.ID_PARENT is null and s.ITEM_TYPE = :ITEM_TYPE_IN and s.IS_DELETED = 0
        order by upper(s.NAME), s.ID
        into :ID, :NAME, :CREATION_DATE, :ID_AUTHOR, :EDIT_DATE, :ID_EDITOR, :ID_PARENT, :VALUE_STR, :ITEM_TYPE,
             :IS_LIST, :IS_DEFAULT, :IS_CHANGEABLE
    do suspend;
  else
    for select s.ID, s.NAME, s.CREATION_DATE, s.ID_AUTHOR, s.EDIT_DATE, s.ID_EDITOR, s.ID_PARENT, s.VALUE_STR,
               s.ITEM_TYPE, s.IS_LIST, s.IS_DEFAULT, s.IS_CHANGEABLE
        from SERIALIZATION s
        where s.ID_PARENT = :ID_IN and s.IS_DELETED = 0
        order by s.ID
        into :ID, :NAME, :CREATION_DATE, :ID_AUTHOR, :EDIT_DATE, :ID_EDITOR, :ID_PARENT, :VALUE_STR, :ITEM_TYPE,
             :IS_LIST, :IS_DEFAULT, :IS_CHANGEABLE
    do suspend;
end^

/* One row per field of every live weighing of the period (Null ends: no limit), of the
   scale (0: every scale) and of the weighing type (0: every type); in series mode only
   weighings of a series. The rows of a weighing come together: the fixed fields under
   negative ids first, then its attribute values. Dictionary items and elements give
   their names, as the report's filter compares names. */
create procedure REPORT_WEIGHTINGS_LIST_3 (
  DATE_START D_TIMESTAMP, DATE_STOP D_TIMESTAMP, ID_SCALE_IN D_ID, ID_WEIGHTING_TYPE_IN D_ID, IS_SERIES D_FLAG)
returns (
  ID_WEIGHTING D_ID, ID_ATTRIBUTE_TYPE D_ID, ID_DICT_DATA_TYPE D_ID, ID_SCALE D_ID, value_int integer,
  value_float D_DOUBLE, value_date D_TIMESTAMP, value_str varchar(500), ID_WEIGHTING_SERIES D_ID)
as
declare variable w_nbr integer;
declare variable w_date D_TIMESTAMP;
declare variable w_gross D_DOUBLE;
declare variable w_tare D_DOUBLE;
declare variable w_net D_DOUBLE;
declare variable scale_name D_TEXT50;
declare variable series_name D_TEXT100;
declare variable v_integer integer;
declare variable v_boolean D_FLAG;
declare variable v_float D_DOUBLE;
declare variable v_date D_DATE;
declare variable v_datetime D_TIMESTAMP;
declare variable v_time D_TIME;
declare variable v_dict D_TEXT100;
declare variable v_text_100 D_TEXT100;
declare variable v_text_500 D_TEXT500;
declare variable v_elem D_NAME;
begin
  for select w.ID, w.WEIGHT_NBR, w.ID_SCALE, s.NAME, w.CREATION_DATE, w.VALUE_GROSS, w.VALUE_TARE, w.VALUE_NET,
             w.ID_WEIGHTING_SERIES, r.NAME
      from WEIGHTING w
      left join SCALE s on s.ID = w.ID_SCALE
      left join WEIGHTING_SERIES r on r.ID = w.ID_WEIGHTING_SERIES
      where w.IS_DELETED = 0
        and (:DATE_START is null or w.CREATION_DATE >= :DATE_START)
        and (:DATE_STOP is null or w.CREATION_DATE <= :DATE_STOP)
        and (coalesce(:ID_SCALE_IN, 0) = 0 or w.ID_SCALE = :ID_SCALE_IN)
        and (coalesce(:ID_WEIGHTING_TYPE_IN, 0) = 0 or w.ID_WEIGHTING_TYPE = :ID_WEIGHTING_TYPE_IN)
        and (coalesce(:IS_SERIES, 0) = 0 or w.ID_WEIGHTING_SERIES is not null)
      order by w.CREATION_DATE, w.ID
      into :ID_WEIGHTING, :w_nbr, :ID_SCALE, :scale_name, :w_date, :w_gross, :w_tare, :w_net,
           :ID_WEIGHTING_SERIES, :series_name
  do
  begin
    value_int = null; value_float = null; value_date = null;
    ID_DICT_DATA_TYPE = 17;
    ID_ATTRIBUTE_TYPE = -7; value_str = cast(w_nbr as varchar(20)); suspend;
    ID_ATTRIBUTE_TYPE = -8; value_str = series_name; suspend;
    ID_ATTRIBUTE_TYPE = -6; value_str = scale_name; suspend;
    value_str = null;
    ID_DICT_DATA_TYPE = 14; ID_ATTRIBUTE_TYPE = -2; value_date = w_date; suspend;
    value_date = null;
    ID_DICT_DATA_TYPE = 12;
    ID_ATTRIBUTE_TYPE = -5; value_float = w_gross; suspend;
    ID_ATTRIBUTE_TYPE = -4; value_float = w_tare; suspend;
    ID_ATTRIBUTE_TYPE = -3; value_float = w_net; suspend;

    for select v.ID_ATTRIBUTE_TYPE, a.ID_DICT_DATA_TYPE, v.VALUE_INTEGER, v.VALUE_BOOLEAN, v.VALUE_FLOAT,
               v.VALUE_DATE, v.VALUE_DATETIME, v.VALUE_TIME, d.NAME, v.VALUE_TEXT_100, v.VALUE_TEXT_500, e.NAME
        from WEIGHT_ATTR_VALUE v
        join ATTRIBUTE_TYPE a on a.ID = v.ID_ATTRIBUTE_TYPE
        left join DICTIONARY_ITEM d on d.ID = v.VALUE_ID_DICT_ITEM
        left join ELEMENT e on e.ID = v.VALUE_ID_ELEMENT
        where v.ID_WEIGHTING = :ID_WEIGHTING and v.IS_DELETED = 0
        order by v.ID_ATTRIBUTE_TYPE
        into :ID_ATTRIBUTE_TYPE, :ID_DICT_DATA_TYPE, :v_integer, :v_boolean, :v_float, :v_date, :v_datetime,
             :v_time, :v_dict, :v_text_100, :v_text_500, :v_elem
    do
    begin
      value_int = null; value_float = null; value_date = null; value_str = null;
      if (ID_DICT_DATA_TYPE = 11) then value_int = v_integer;
      else if (ID_DICT_DATA_TYPE = 19) then value_int = v_boolean;
      else if (ID_DICT_DATA_TYPE = 12) then value_float = v_float;
      else if (ID_DICT_DATA_TYPE = 13) then value_date = cast(v_date as timestamp);
      else if (ID_DICT_DATA_TYPE = 14) then value_date = v_datetime;
      else if (ID_DICT_DATA_TYPE = 15) then
      begin
        if (v_time is not null) then value_date = cast('1899-12-30 ' || cast(v_time as varchar(13)) as timestamp);
      end
      else if (ID_DICT_DATA_TYPE = 16) then value_str = v_dict;
      else if (ID_DICT_DATA_TYPE = 17) then value_str = v_text_100;
      else if (ID_DICT_DATA_TYPE in (18, 24)) then value_str = v_text_500;
      else if (ID_DICT_DATA_TYPE = 21) then value_str = substring(v_elem from 1 for 500);
      suspend;
    end
  end
end^

set term ; ^

commit;
